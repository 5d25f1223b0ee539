/*
 * Turns pairs of vertex and fragment source into linked GL programs and lets callers set uniforms
 * by name. The loading methods funnel through load_files(), which reads both sources and hands
 * them to build(); build() compiles each stage, links them, swaps the new program in and has
 * reflect() list its uniforms. The setters then look names up in that list and write to whichever
 * program GL has in use, so use() must come first. A process-wide set of linked source pairs,
 * filled by build(), lets check_with_default_vertex() skip repeated work.
 */
#include "engine/render/shader_program.h"

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#include "engine/render/gl.h"
#include <glm/gtc/type_ptr.hpp>

#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace mervak {

// GLSL wants the version line ahead of everything else, so compile() puts this text before any
// prelude. ES gives fragment stages no default float precision, hence the extra lines there.
const char* glsl_header() {
#if MERVAK_GLES
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {
// Every pair of sources that linked in this process (there are a dozen or two).
std::unordered_set<std::string>& linked_sources() {
    // A function-local static is made on first use, so it is ready whenever the first program is
    // built.
    static std::unordered_set<std::string> pairs;
    return pairs;
}
}  // namespace

// On failure `out` keeps its old content, which lets read_files() put the default vertex source
// there instead.
bool read_shader_source(const std::string& path, std::string& out, std::string* fault) {
    FileRead file = read_regular_file(path);
    if (fault) *fault = file.fault;
    if (!file.bytes) return false;
    out = std::move(*file.bytes);
    return true;
}

namespace {

// Returns 0 on failure with nothing left to delete; on success the caller owns the shader.
unsigned compile(GLenum kind, const std::string& src, const std::string& label, std::string& error) {
    GLuint s = glCreateShader(kind);
    // The header adds lines of its own; #line makes the driver count from the first line of `src`.
    std::string full = std::string(glsl_header()) + "#line 1\n" + src;
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that an empty log still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        std::string msg(log.data());
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
        // Drivers write several lines, while callers are promised one.
        for (char& c : msg)
            if (c == '\n') c = ' ';
        error = label + ": does not compile: " + msg;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept
    : program_(o.program_), uniforms_(std::move(o.uniforms_)), types_(std::move(o.types_)) {
    // Only one object may hold the GL name, or both destructors would delete it.
    o.program_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    // Without this test, assigning an object to itself would delete its own program.
    if (this != &o) {
        if (program_) glDeleteProgram(program_);
        program_ = o.program_;
        uniforms_ = std::move(o.uniforms_);
        types_ = std::move(o.types_);
        o.program_ = 0;
    }
    return *this;
}

bool ShaderProgram::load(const std::string& dir, const std::string& name, std::string& error) {
    return load(dir, name, std::string(), error);
}

bool ShaderProgram::load(const std::string& dir, const std::string& name, const std::string& prelude,
                         std::string& error) {
    return load_files(dir, name, prelude, nullptr, error);
}

bool ShaderProgram::load_with_default_vertex(const std::string& dir, const std::string& name,
                                             const std::string& default_vertex, std::string& error) {
    return load_files(dir, name, std::string(), &default_vertex, error);
}

// Shared by loading and checking, so both see the very same text. A null `default_vertex` makes
// the vertex file compulsory; the fragment file always is.
bool ShaderProgram::read_files(const std::string& dir, const std::string& name, const std::string& prelude,
                               const std::string* default_vertex, std::string& vs, std::string& fs,
                               std::string& error) {
    std::string vpath = dir + "/" + name + ".vert";
    std::string fpath = dir + "/" + name + ".frag";
    // Only an absent vertex file means the default one: a folder or a FIFO in its place is refused.
    std::string fault;
    if (!read_shader_source(vpath, vs, &fault)) {
        // This compares the wording of the fault, so it has to match what read_regular_file()
        // reports for an absent file.
        if (!default_vertex || fault != "no such file") {
            error = vpath + ": cannot be read (" + fault + ")";
            return false;
        }
        vs = *default_vertex;
    }
    if (!read_shader_source(fpath, fs, &fault)) {
        error = fpath + ": cannot be read (" + fault + ")";
        return false;
    }
    if (!prelude.empty()) {
        // The prelude would shift every line number in the driver's messages; #line puts them back.
        vs = prelude + "#line 1\n" + vs;
        fs = prelude + "#line 1\n" + fs;
    }
    return true;
}

bool ShaderProgram::load_files(const std::string& dir, const std::string& name, const std::string& prelude,
                               const std::string* default_vertex, std::string& error) {
    std::string vs, fs;
    if (!read_files(dir, name, prelude, default_vertex, vs, fs, error)) return false;
    return build(vs, fs, dir + "/" + name, error);
}

// The key must be put together just as build() does it: vertex text, a zero byte, fragment text.
// On a miss, a local program is built and deleted on return, but its pair stays recorded.
bool ShaderProgram::check_with_default_vertex(const std::string& dir, const std::string& name,
                                              const std::string& default_vertex, std::string& error) {
    std::string vs, fs;
    if (!read_files(dir, name, std::string(), &default_vertex, vs, fs, error)) return false;
    // A compile costs a software renderer a millisecond or two: what start-up built already passed.
    if (linked_sources().count(vs + '\0' + fs)) return true;
    ShaderProgram program;
    return program.build(vs, fs, dir + "/" + name, error);
}

// The object's former program and uniforms survive any failure, as they are replaced only after a
// successful link. A compile fault starts with the label plus .vert or .frag, a link fault with
// the bare label; check_shader_folder() relies on that difference to name the file.
bool ShaderProgram::build(const std::string& vertex_src, const std::string& fragment_src,
                          const std::string& label, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vertex_src, label + ".vert", error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fragment_src, label + ".frag", error);
    if (!f) {
        // The vertex stage already compiled and would leak here.
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion, so they live on until the program goes. Doing
    // it before the status check covers both outcomes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::string msg(log);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
        for (char& c : msg)
            if (c == '\n') c = ' ';
        error = label + ": does not link: " + msg;
        glDeleteProgram(p);
        return false;
    }
    // A second build() on the same object releases the earlier program here.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program, so the old ones cannot be kept.
    reflect();
    // The text includes any prelude, so each variant of a pair of files counts separately.
    linked_sources().insert(vertex_src + '\0' + fragment_src);
    return true;
}

void ShaderProgram::reflect() {
    uniforms_.clear();
    types_.clear();
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        std::string n(name, static_cast<size_t>(len));
        // GL lists an array by its first element: weights[0] is stored as weights, the name
        // set_array() callers pass.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        uniforms_[n] = glGetUniformLocation(program_, n.c_str());
        types_[n] = type;
    }
}

void ShaderProgram::use() const { glUseProgram(program_); }

// Gives -1 for an unknown name, which the glUniform calls silently ignore; that is what makes
// setting an unused parameter harmless.
int ShaderProgram::location(const std::string& u) const {
    auto it = uniforms_.find(u);
    return it == uniforms_.end() ? -1 : it->second;
}

void ShaderProgram::set(const std::string& u, float v) const { glUniform1f(location(u), v); }
void ShaderProgram::set(const std::string& u, int v) const { glUniform1i(location(u), v); }
void ShaderProgram::set(const std::string& u, const glm::vec2& v) const {
    glUniform2fv(location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& u, const glm::vec3& v) const {
    glUniform3fv(location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& u, const glm::vec4& v) const {
    glUniform4fv(location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& u, const glm::mat3& v) const {
    // GL_FALSE because glm stores matrices column by column, as GL expects.
    glUniformMatrix3fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& u, const glm::mat4& v) const {
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set_array(const std::string& u, const float* v, int count) const {
    // `count` is the number of floats to read from `v`, starting at element 0 of the array.
    glUniform1fv(location(u), count, v);
}

}  // namespace mervak
