#pragma once
// The collar sample list "assets/collar.json": points along the back edge of Dunvel's collar, from one
// side of his neck to the other, relative to the character model. Baked from the model by
// tools/bake_collar, so the collar that is drawn, grabbed and caught is the same.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervak {

struct CollarSample {
    glm::dvec3 rest{0.0};   // outer edge point in the rest pose (0, 0)
    glm::dvec3 left{0.0};   // outer edge offset per unit of negative lateral ("Pull_Left")
    glm::dvec3 right{0.0};  // outer edge offset per unit of positive lateral ("Pull_Right")
    glm::dvec3 pull{0.0};   // outer edge offset per unit of pull ("Pull_Back_Down")
    glm::dvec3 inner{0.0};  // the body side of the opening; it never moves
};

// Reads the list. On failure returns nothing and sets `error` to one line naming the file and what is
// wrong (at least two samples, each an object with the five keys holding at least three numbers).
std::optional<std::vector<CollarSample>> load_collar_samples(const std::string& path, std::string& error);
// The same from text already in memory; `source` names it in the error line.
std::optional<std::vector<CollarSample>> parse_collar_samples(std::string_view text, const std::string& source,
                                                              std::string& error);
// The file text for `samples`: one sample per line, six decimals, so a re-bake gives the same bytes.
std::string collar_samples_json(const std::vector<CollarSample>& samples);

}  // namespace mervak
