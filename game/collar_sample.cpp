#include "game/collar_sample.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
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

void append_vector(std::string& out, const char* key, const glm::dvec3& v) {
    char buf[160];
    // Negative zero prints as 0 so that the text does not depend on how a value reached zero.
    auto clean = [](double d) { return std::fabs(d) < 5e-7 ? 0.0 : d; };
    std::snprintf(buf, sizeof buf, "\"%s\": [%.6f, %.6f, %.6f]", key, clean(v.x), clean(v.y), clean(v.z));
    out += buf;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (no such file)";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_collar_samples(text.str(), path, error);
}

std::string collar_samples_json(const std::vector<CollarSample>& samples) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CollarSample& s = samples[i];
        const glm::dvec3* fields[5] = {&s.rest, &s.left, &s.right, &s.pull, &s.inner};
        out += "  {";
        for (int k = 0; k < 5; ++k) {
            if (k) out += ", ";
            append_vector(out, KEYS[k], *fields[k]);
        }
        out += i + 1 < samples.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
}

}  // namespace mervak
