#pragma once
// A GLSL program loaded by name from `<dir>/<name>.vert` and `<name>.frag`. The files carry no
// #version line: the loader prepends the desktop (330 core) or Android (300 es) one, so one file
// serves both. Uniforms are found by reflection after linking, so setting a named parameter is one
// call and a name the shader does not use is ignored.
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace mervak {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    // Loads `<dir>/<name>.vert` and `.frag`. On failure returns false with one line in `error`
    // naming the file and what is wrong.
    bool load(const std::string& dir, const std::string& name, std::string& error);
    // As load(), with `prelude` (say "#define ALPHA_MASK\n") put before both sources, so one
    // pair of files gives several variants.
    bool load(const std::string& dir, const std::string& name, const std::string& prelude,
              std::string& error);
    // As load(), for programs whose vertex stage may be left out: without `<name>.vert` the
    // program is built with `default_vertex` (source text) instead.
    bool load_with_default_vertex(const std::string& dir, const std::string& name,
                                  const std::string& default_vertex, std::string& error);
    // Whether the files load_with_default_vertex() would build compile and link, as one line in
    // `error` when not. Sources that already linked in this process are not built again.
    static bool check_with_default_vertex(const std::string& dir, const std::string& name,
                                          const std::string& default_vertex, std::string& error);
    // Builds from source text (the engine's built-in shaders and tests).
    bool build(const std::string& vertex_src, const std::string& fragment_src,
               const std::string& label, std::string& error);

    unsigned id() const { return program_; }
    void use() const;
    bool has(const std::string& uniform) const { return uniforms_.count(uniform) != 0; }
    int location(const std::string& uniform) const;
    // The reflected uniforms with their GL types (arrays are listed by their base name).
    const std::unordered_map<std::string, unsigned>& uniform_types() const { return types_; }

    // Set on the program in use.
    void set(const std::string& u, float v) const;
    void set(const std::string& u, int v) const;
    void set(const std::string& u, const glm::vec2& v) const;
    void set(const std::string& u, const glm::vec3& v) const;
    void set(const std::string& u, const glm::vec4& v) const;
    void set(const std::string& u, const glm::mat3& v) const;
    void set(const std::string& u, const glm::mat4& v) const;
    void set_array(const std::string& u, const float* v, int count) const;

private:
    bool load_files(const std::string& dir, const std::string& name, const std::string& prelude,
                    const std::string* default_vertex, std::string& error);
    static bool read_files(const std::string& dir, const std::string& name, const std::string& prelude,
                           const std::string* default_vertex, std::string& vs, std::string& fs, std::string& error);
    void reflect();
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
    std::unordered_map<std::string, unsigned> types_;
};

// The #version line and precision qualifiers for the running platform.
const char* glsl_header();
// Reads a whole shader source file; false when it is missing, is not a regular file or cannot be read,
// with the reason in `fault` ("no such file", "is a folder", …).
bool read_shader_source(const std::string& path, std::string& out, std::string* fault = nullptr);

}  // namespace mervak
