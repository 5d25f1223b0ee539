#include "game/collar_sample.h"

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace mervak {

namespace {

const char* const KEYS[5] = {"rest", "left", "right", "pull", "inner"};

bool read_vector(const nlohmann::json& value, glm::dvec3& out) {
    if (!value.is_array() || value.size() < 3) return false;
    for (int i = 0; i < 3; ++i) {
        const auto& n = value[static_cast<std::size_t>(i)];
        if (!n.is_number()) return false;
        const double d = n.get<double>();
        if (!std::isfinite(d)) return false;
        out[i] = d;
    }
    return true;
}

// Six decimals (a micrometre of the model) keep a re-bake byte for byte the same; values too large for
// that to matter are written as they are. Negative zero is written as 0 so that the text does not
// depend on how a value reached zero.
double rounded(double d) {
    if (std::fabs(d) < 5e-7) return 0.0;
    if (std::fabs(d) >= 1e9) return d;
    return std::round(d * 1e6) / 1e6;
}

}  // namespace

std::optional<std::vector<CollarSample>> parse_collar_samples(std::string_view text, const std::string& source,
                                                              std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = source + ": expected an array of collar samples";
        return std::nullopt;
    }
    if (doc.size() < 2) {
        error = source + ": needs at least 2 collar samples, has " + std::to_string(doc.size());
        return std::nullopt;
    }
    std::vector<CollarSample> samples;
    samples.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& item = doc[i];
        if (!item.is_object()) {
            error = source + ": sample " + std::to_string(i) + " is not an object";
            return std::nullopt;
        }
        CollarSample s;
        glm::dvec3* fields[5] = {&s.rest, &s.left, &s.right, &s.pull, &s.inner};
        for (int k = 0; k < 5; ++k) {
            const auto it = item.find(KEYS[k]);
            if (it == item.end() || !read_vector(*it, *fields[k])) {
                error = source + ": sample " + std::to_string(i) + " needs \"" + KEYS[k] +
                        "\" as an array of three finite numbers";
                return std::nullopt;
            }
        }
        samples.push_back(s);
    }
    return samples;
}

std::optional<std::vector<CollarSample>> load_collar_samples(const std::string& path, std::string& error) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = path + ": cannot be read (" + file.fault + ")";
        return std::nullopt;
    }
    return parse_collar_samples(*file.bytes, path, error);
}

std::string collar_samples_json(const std::vector<CollarSample>& samples) {
    // The JSON library writes every value; the file keeps one sample per line, its keys in the order
    // they are read.
    std::string out = "[\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CollarSample& s = samples[i];
        const glm::dvec3* fields[5] = {&s.rest, &s.left, &s.right, &s.pull, &s.inner};
        nlohmann::ordered_json sample = nlohmann::ordered_json::object();
        for (int k = 0; k < 5; ++k) {
            const glm::dvec3& v = *fields[k];
            sample[KEYS[k]] = {rounded(v.x), rounded(v.y), rounded(v.z)};
        }
        out += "  " + sample.dump() + (i + 1 < samples.size() ? ",\n" : "\n");
    }
    out += "]\n";
    return out;
}

}  // namespace mervak
