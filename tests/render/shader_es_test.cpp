// The engine's 3D shaders must also compile as GLSL ES 3.0, the phone's dialect: Mesa offers an ES
// context under the offscreen driver, so a desktop-only construct fails here, not on a phone.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string compile_es(const std::string& path, const std::string& prelude = {}) {
    std::ifstream f(path);
    if (!f) return path + ": cannot be read";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string src =
        "#version 300 es\nprecision highp float;\nprecision highp int;\n" + prelude + "#line 1\n" + ss.str();
    const bool vertex = path.size() > 5 && path.substr(path.size() - 5) == ".vert";
    GLuint s = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return ok ? std::string() : path + ": " + log;
}

// An OpenGL ES 3.0 context on a hidden window, for as long as the test runs.
struct EsContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    EsContext() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) error = SDL_GetError();
    }
    ~EsContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

}  // namespace

TEST(ShaderDialect, SceneShadersCompileAsGlslEs300) {
    EsContext es;
    if (!es.context) GTEST_SKIP() << "no OpenGL ES context here: " << es.error;
    for (const char* name : {"scene.vert", "scene.frag", "composite.vert", "composite.frag"})
        EXPECT_EQ(compile_es(std::string(MERVAK_ENGINE_SHADER_DIR) + "/" + name), "");
    // The scene shader's features, all at once and each of its exclusive choices.
    const std::string all = "#define ALBEDO_TEXTURE\n#define MR_TEXTURE\n#define VERTEX_COLORS\n#define ALPHA_MASK\n"
                            "#define DOUBLE_SIDED\n#define MORPH\n#define FILMIC\n";
    const std::string preludes[] = {all, all + "#define UNSHADED\n", "#define ALPHA_BLEND\n"};
    for (const std::string& prelude : preludes) {
        EXPECT_EQ(compile_es(std::string(MERVAK_ENGINE_SHADER_DIR) + "/scene.vert", prelude), "") << prelude;
        EXPECT_EQ(compile_es(std::string(MERVAK_ENGINE_SHADER_DIR) + "/scene.frag", prelude), "") << prelude;
    }
}

// The canvas's shaders and every shader of the game's own folder, whoever adds them.
TEST(ShaderDialect, CanvasAndGameShadersCompileAsGlslEs300) {
    EsContext es;
    if (!es.context) GTEST_SKIP() << "no OpenGL ES context here: " << es.error;
    for (const char* name : {"canvas.vert", "canvas.frag", "canvas_shader.vert", "canvas_upscale.frag"})
        EXPECT_EQ(compile_es(std::string(MERVAK_ENGINE_SHADER_DIR) + "/" + name), "");
    int game_shaders = 0;
    const std::filesystem::path dir = std::filesystem::path(MERVAK_TEST_DATA_DIR) / "shaders";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".frag" && ext != ".vert") continue;
        EXPECT_EQ(compile_es(entry.path().string()), "");
        ++game_shaders;
    }
    EXPECT_GT(game_shaders, 0) << dir;
}
