// The real program started as a player or a packager would start it: with no display, with a damaged
// packaged file, and installed somewhere else with the source tree out of reach. Every run is bounded
// by `timeout` and works in a scratch folder of its own.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/image.h"
#include "tests/launch/launch_helpers.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = MERVAK_GAME_BINARY;
const std::string SOURCE = MERVAK_TEST_DATA_DIR;

using launch::Outcome;

// Runs a shell command (stderr joined to stdout) and waits for it; `timeout` ends a hung one, with a
// kill when it does not heed the stop (SDL turns SIGTERM into a quit event the game may never see).
Outcome run(const std::string& command) { return launch::run_line("timeout -k 5 60 " + command + " 2>&1"); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The game's own lines (a system library may add its own, as Wayland's client does when it is missing).
std::vector<std::string> game_lines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : lines(text))
        if (line.rfind("mervak: ", 0) == 0) out.push_back(line);
    return out;
}

class Scratch : public launch::ScratchDir {
public:
    Scratch() : ScratchDir("mervak_launch_") {}
};

void cut_in_half(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

// Without a display the game says so on one line, with the way to run it headless, and fails; the
// offscreen driver asked for by name still runs.
TEST(Launch, WithNoDisplayItSaysSoInsteadOfRunningUnseen) {
    Scratch scratch;
    const std::string vars = "XDG_RUNTIME_DIR=" + scratch.path().string() + " XDG_DATA_HOME=" + scratch.path().string() + " ";
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY ";
    const Outcome unseen = run(no_display + "-u SDL_VIDEODRIVER " + vars + GAME + " --frames=2");
    EXPECT_EQ(unseen.status, 1) << unseen.output;
    const auto said = game_lines(unseen.output);
    ASSERT_EQ(said.size(), 1u) << unseen.output;
    EXPECT_NE(said[0].find("no display"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("--headless"), std::string::npos) << said[0];

    const Outcome offscreen = run(no_display + vars + "SDL_VIDEODRIVER=offscreen " + GAME + " --frames=2");
    EXPECT_EQ(offscreen.status, 0) << offscreen.output;
    const Outcome headless = run(no_display + "-u SDL_VIDEODRIVER " + vars + GAME + " --headless --frames=2");
    EXPECT_EQ(headless.status, 0) << headless.output;
}

// A packaged file cut short stops start-up with one line naming it: every shader of the engine's folder
// and of the game's (a shader that arrives later included), and both interface fonts.
TEST(Launch, ADamagedPackagedFileStopsStartUpNamingIt) {
    struct Case {
        const char* folder;  // "engine_shaders", "shaders" or "assets/fonts" under the scratch data root
        const char* file;
    };
    const Case cases[] = {
        {"engine_shaders", "canvas_shader.vert"}, {"engine_shaders", "canvas.frag"},
        {"engine_shaders", "composite.frag"},     {"engine_shaders", "scene.vert"},
        {"shaders", "arrives_later.frag"},        {"assets/fonts", "NotoSans-Bold.ttf"},
        {"assets/fonts", "NotoSansMath-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
        Scratch root;
        // A data root of our own: the packaged data linked in, the folder under test copied.
        fs::create_directories(root / "assets");
        for (const auto& entry : fs::directory_iterator(SOURCE + "/assets"))
            if (entry.path().filename() != "fonts") fs::create_symlink(entry.path(), root / ("assets/" + entry.path().filename().string()));
        fs::copy(SOURCE + "/assets/fonts", root / "assets/fonts");
        fs::copy(SOURCE + "/engine/render/shaders", root / "engine_shaders");
        fs::create_directories(root / "shaders");
        if (fs::exists(SOURCE + "/shaders")) fs::copy(SOURCE + "/shaders", root / "shaders");
        // A shader that lands in the game's folder later: the check must cover it too.
        fs::copy_file(SOURCE + "/engine/render/shaders/composite.frag", root / "shaders/arrives_later.frag");
        const fs::path damaged = root / (std::string(c.folder) + "/" + c.file);
        cut_in_half(damaged);

        const Outcome r = run("env MERVAK_DATA_DIR=" + root.path().string() + " XDG_DATA_HOME=" + root.path().string() +
                          " " + GAME + " --frames=2");
        EXPECT_EQ(r.status, 1) << r.output;
        const auto said = game_lines(r.output);
        if (said.size() != 1) {
            ADD_FAILURE() << "not one line: " << r.output;
            continue;
        }
        EXPECT_EQ(said[0].rfind("mervak: " + damaged.string() + ": ", 0), 0u) << said[0];
    }
}

// One flipped bit in the blend-shape part of the 3D shader breaks only the variant that bends the
// collar, which the menu never draws: the game stops before Play with one line naming the file,
// rather than leaving Dunvel's vest and collar out of every round.
TEST(Launch, AShaderVariantThatDoesNotBuildStopsTheGameBeforePlay) {
    Scratch root;
    fs::create_directories(root / "assets");
    for (const auto& entry : fs::directory_iterator(SOURCE + "/assets"))
        fs::create_symlink(entry.path(), root / ("assets/" + entry.path().filename().string()));
    fs::copy(SOURCE + "/engine/render/shaders", root / "engine_shaders");
    fs::create_directories(root / "shaders");
    if (fs::exists(SOURCE + "/shaders")) fs::copy(SOURCE + "/shaders", root / "shaders");
    const fs::path vertex = root / "engine_shaders/scene.vert";
    std::string text;
    {
        std::ifstream in(vertex, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = text.find("position += w * texelFetch");
    ASSERT_NE(at, std::string::npos) << "the blend-shape step moved: find another byte to flip";
    ASSERT_LT(text.rfind("#ifdef MORPH", at), at);
    text[at + 12] ^= 1;  // 'w' becomes 'v', a name nothing declares
    std::ofstream(vertex, std::ios::binary | std::ios::trunc) << text;

    // The warm-up behind the menu takes three frames; the game would end by itself after eight.
    const Outcome r = run("env MERVAK_DATA_DIR=" + root.path().string() + " XDG_DATA_HOME=" + root.path().string() +
                          " XDG_CACHE_HOME=" + (root / "cache").string() + " " + GAME + " --frames=8");
    EXPECT_EQ(r.status, 1) << r.output;
    const auto said = game_lines(r.output);
    ASSERT_EQ(said.size(), 1u) << r.output;
    EXPECT_EQ(said[0].rfind("mervak: " + vertex.string() + ": ", 0), 0u) << said[0];
}

// The round's sounds load after the menu's first frame: a spoiled one still stops the game before
// Play, with one line naming it (an MP3 cut short still plays what it has, so this one is no sound at all).
TEST(Launch, ASpoiledSoundStopsTheGameBeforePlayNamingIt) {
    for (const char* file : {"catch.mp3", "mogged.ogg"}) {
        SCOPED_TRACE(file);
        Scratch root;
        fs::create_directories(root / "assets");
        for (const auto& entry : fs::directory_iterator(SOURCE + "/assets"))
            if (entry.path().filename() != "audio") fs::create_symlink(entry.path(), root / ("assets/" + entry.path().filename().string()));
        fs::copy(SOURCE + "/assets/audio", root / "assets/audio");
        const fs::path damaged = root / "assets/audio" / file;
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "not a sound";
        fs::create_symlink(SOURCE + "/engine/render/shaders", root / "engine_shaders");
        if (fs::exists(SOURCE + "/shaders")) fs::create_symlink(SOURCE + "/shaders", root / "shaders");

        const Outcome r = run("env MERVAK_DATA_DIR=" + root.path().string() + " XDG_DATA_HOME=" + root.path().string() +
                              " XDG_CACHE_HOME=" + (root / "cache").string() + " " + GAME + " --frames=8");
        EXPECT_EQ(r.status, 1) << r.output;
        const auto said = game_lines(r.output);
        ASSERT_EQ(said.size(), 1u) << r.output;
        EXPECT_EQ(said[0].rfind("mervak: " + damaged.string() + ": ", 0), 0u) << said[0];
    }
}

// A data root of our own holding copies of the packaged data, so that any file in it may be damaged.
void copy_data(const fs::path& root) {
    fs::copy(SOURCE + "/assets", root / "assets", fs::copy_options::recursive);
    fs::copy(SOURCE + "/shaders", root / "shaders", fs::copy_options::recursive);
    fs::copy(SOURCE + "/engine/render/shaders", root / "engine_shaders", fs::copy_options::recursive);
}

void flip_byte(const fs::path& file, std::size_t at) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(f.get());
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x10));
}

// Something that is not a file, or a file damaged inside, in place of a packaged one: start-up stops
// with one line that names the file and says what is wrong, said once, whatever reads it.
TEST(Launch, ARefusalIsOneLineNamingTheFileAndWhatStandsThere) {
    struct Case {
        const char* file;  // under the scratch data root
        const char* damage;  // "folder", "fifo", "half", "idat" (a byte flipped in the picture data), "shader"
        const char* said;    // what the line must hold after the file's name
    };
    const Case cases[] = {
        {"assets/dunvel.glb", "folder", "is a folder"},
        {"assets/classroom_screen.png", "folder", "is a folder"},
        {"assets/menu/author_credit.png", "fifo", "is a FIFO"},
        {"assets/fonts/NotoSans-Bold.ttf", "folder", "is a folder"},
        {"assets/vest_guard_cache.bin", "fifo", "is a FIFO"},
        {"assets/collar.json", "folder", "is a folder"},
        {"assets/audio/catch.mp3", "folder", "is a folder"},
        {"engine_shaders/scene.vert", "folder", "is a folder"},
        {"assets/menu/author_credit.png", "idat", "IDAT"},
        {"assets/mervak_menu_logo.png", "idat", "IDAT"},
        {"shaders/smooth_switch.frag", "shader", "does not compile"},
        {"assets/menu/level_htn.png", "half", "cut short"},  // shown only in the level dialog
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.damage);
        Scratch root;
        copy_data(root.path());
        const fs::path file = root / c.file;
        const std::string damage = c.damage;
        if (damage == "folder" || damage == "fifo") {
            fs::remove(file);
            if (damage == "folder") fs::create_directories(file / "inside");
            else ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (damage == "half") {
            cut_in_half(file);
        } else if (damage == "idat") {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            flip_byte(file, bytes.find("IDAT") + 40);
        } else {
            std::ofstream(file, std::ios::app) << "not glsl(\n";
        }

        const Outcome r = run("timeout -k 5 20 env MERVAK_DATA_DIR=" + root.path().string() + " MERVAK_ENGINE_SHADER_DIR=" +
                              (root / "engine_shaders").string() + " XDG_DATA_HOME=" + root.path().string() +
                              " XDG_CACHE_HOME=" + (root / "cache").string() + " " + GAME + " --frames=2");
        EXPECT_EQ(r.status, 1) << r.output;
        std::vector<std::string> naming;  // every line that names the file, the game's own or not
        for (const std::string& line : lines(r.output))
            if (line.find(file.string()) != std::string::npos) naming.push_back(line);
        if (naming.size() != 1) {
            ADD_FAILURE() << "not one line naming it: " << r.output;
            continue;
        }
        EXPECT_EQ(naming[0].rfind("mervak: " + file.string() + ": ", 0), 0u) << naming[0];
        EXPECT_NE(naming[0].find(c.said), std::string::npos) << naming[0];
    }
}

// A FIFO at the progress file, its backup or the kept previews never makes start-up wait: the progress
// falls back to what the other file holds, and the previews are drawn again.
TEST(Launch, AFifoAtTheProgressFileOrTheKeptPreviewsDoesNotHangStartUp) {
    for (const char* name : {"data/mervak/progress.json", "data/mervak/progress.json.backup",
                             "cache/mervak/statistics_previews.bin"}) {
        SCOPED_TRACE(name);
        Scratch root;
        fs::create_directories(root / "data/mervak");
        fs::create_directories(root / "cache/mervak");
        {  // a damaged progress file when the FIFO is the backup, so that start-up reads it
            const bool fifo_is_backup = std::string(name).ends_with(".backup");
            std::ofstream(root / (fifo_is_backup ? "data/mervak/progress.json" : "data/mervak/progress.json.backup"))
                << (fifo_is_backup ? "damaged" : R"({"version":3,"total_points":4,"counts":{}})");
        }
        ASSERT_EQ(::mkfifo((root / name).c_str(), 0600), 0);
        const Outcome r = run("timeout -k 5 20 env XDG_DATA_HOME=" + (root / "data").string() +
                              " XDG_CACHE_HOME=" + (root / "cache").string() + " " + GAME + " --frames=3");
        EXPECT_EQ(r.status, 0) << r.output;
    }
}

// Installed with the build's own install rules and started from another folder, with the source tree
// hidden behind an empty mount: every file, shaders included, comes from the installed copy.
TEST(Launch, TheInstalledGameRunsWithTheSourceTreeOutOfReach) {
    if (run("unshare -rm true").status != 0) GTEST_SKIP() << "no private mount namespace here";
    Scratch scratch;
    const fs::path prefix = scratch / "prefix";
    const Outcome install = run(std::string(MERVAK_CMAKE) + " --install " + MERVAK_BUILD_DIR + " --prefix " + prefix.string());
    ASSERT_EQ(install.status, 0) << install.output;
    fs::create_directories(scratch / "elsewhere");
    const fs::path shot = scratch / "elsewhere/shot.png";
    const std::string inner = "mount -t tmpfs none " + SOURCE + " && cd " + (scratch / "elsewhere").string() +
                              " && exec env -u MERVAK_DATA_DIR -u MERVAK_ENGINE_SHADER_DIR XDG_DATA_HOME=" +
                              scratch.path().string() + " " + (prefix / "bin/mervak").string() +
                              " --frames=3 --screenshot=" + shot.string();
    const Outcome r = run("unshare -rm sh -c '" + inner + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string error;
    const auto image = mervak::load_image_file(shot.string(), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 501);
    EXPECT_EQ(image->height, 924);
    // The menu, drawn with its shaders and pictures: the white Play button on the black screen.
    const std::uint8_t* corner = image->pixel(0, 0);
    const std::uint8_t* middle = image->pixel(60, 510);
    EXPECT_NE(std::vector<std::uint8_t>(corner, corner + 3), std::vector<std::uint8_t>(middle, middle + 3));
}

}  // namespace
