#include "engine/render/shader_check.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/render/shader_program.h"

namespace mervak {

namespace {
// Only there to give a lone vertex stage something to link with.
constexpr const char* PLAIN_FRAGMENT = "out vec4 frag_color;\nvoid main() { frag_color = vec4(1.0); }\n";
}  // namespace

bool check_shader_folder(const std::string& dir, const std::string& standard_vertex, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return true;
    std::set<std::string> vertex, fragment;  // names, in a stable order for a stable first error
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".vert") vertex.insert(p.stem().string());
        if (p.extension() == ".frag") fragment.insert(p.stem().string());
    }
    if (ec) {
        error = dir + ": cannot be listed: " + ec.message();
        return false;
    }
    // The lone vertex stages first: the standard one that fragment stages lean on is named itself
    // when it is broken, not under the first fragment stage built on it.
    for (const std::string& name : vertex) {
        if (fragment.count(name)) continue;
        const std::string path = dir + "/" + name + ".vert";
        std::string source, fault;
        if (!read_shader_source(path, source, &fault)) {
            error = path + ": cannot be read (" + fault + ")";
            return false;
        }
        ShaderProgram program;
        const std::string label = dir + "/" + name;
        if (!program.build(source, PLAIN_FRAGMENT, label, error)) {
            // A link failure is told under the program's name; the file at fault is this one.
            if (error.rfind(path, 0) != 0) error = path + error.substr(label.size());
            return false;
        }
    }
    for (const std::string& name : fragment)
        if (!ShaderProgram::check_with_default_vertex(dir, name, standard_vertex, error)) return false;
    return true;
}

}  // namespace mervak
