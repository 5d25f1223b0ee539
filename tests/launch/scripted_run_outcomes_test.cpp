// What a script sees of a scripted run: a failed check and a run stopped on the way both fail with a
// line saying so, bad arguments are refused before anything starts, pictures go where they are said to
// go (and a headless run says it drew none), and the run's own progress file is gone when it ends.
// Every run is bounded by `timeout` and works in a scratch folder of its own, with its own copy of the
// packaged data where it saves pictures beside it.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/launch/launch_helpers.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = MERVAK_GAME_BINARY;
const std::string SOURCE = MERVAK_TEST_DATA_DIR;

using launch::Outcome;

// Runs a bash command line (stderr joined to stdout) and waits for it; `timeout` ends a hung one.
Outcome run(const std::string& command) { return launch::run_line("timeout -k 5 90 bash -c '" + command + "' 2>&1"); }

bool has_line(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

std::vector<std::string> lines_starting(const std::string& output, const std::string& prefix) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (output.compare(start, prefix.size(), prefix) == 0) out.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The files under `dir` whose names end in `ending`, leaving out the packaged data's copy.
std::vector<std::string> files_under(const fs::path& dir, const std::string& ending) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == dir / "above/game") {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            out.push_back(fs::relative(it->path(), dir).string());
    }
    return out;
}

// A scratch home: its own data folder (where the progress files go) and, on request, its own copy of
// the packaged data at <scratch>/above/game, so the default picture folders are <scratch>/above and
// <scratch>/work.
class Scratch : public launch::ScratchDir {
public:
    explicit Scratch(bool own_data = false) : ScratchDir("mervak_runs_") {
        fs::create_directories(dir_ / "data/mervak");
        std::string data_root = SOURCE;
        if (own_data) {
            data_root = (dir_ / "above/game").string();
            fs::create_directories(data_root);
            fs::copy(SOURCE + "/assets", data_root + "/assets", fs::copy_options::recursive);
            fs::copy(SOURCE + "/shaders", data_root + "/shaders", fs::copy_options::recursive);
            fs::copy(SOURCE + "/engine/render/shaders", data_root + "/engine_shaders", fs::copy_options::recursive);
        }
        env_ = "env XDG_DATA_HOME=" + (dir_ / "data").string() + " HOME=" + dir_.string() +
               " MERVAK_DATA_DIR=" + data_root + " ";
    }
    // The game started with `args` in this home.
    std::string game(const std::string& args) const { return env_ + GAME + " " + args; }
    // What is left of scripted runs' own progress in the data folder.
    std::vector<std::string> run_progress_left() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_ / "data/mervak"))
            if (entry.path().filename().string().rfind("test_progress_", 0) == 0) out.push_back(entry.path().filename().string());
        return out;
    }

private:
    std::string env_;
};

// A check that fails from the outside: the desktop window check in the phone layout, whose window is
// not fixed.
TEST(ScriptedRunOutcome, AFailedCheckPrintsItAndExitsOne) {
    Scratch scratch;
    const Outcome r = run(scratch.game("-- --test-windows-fixed --test-android-layout --capture-dir=" + (scratch / "shots").string()));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(lines_starting(r.output, "CHECK_FAILED: ").size(), 1u) << r.output;
    EXPECT_TRUE(lines_starting(r.output, "WINDOWS_FIXED_COLLAR_PASSED").empty()) << r.output;
    EXPECT_TRUE(scratch.run_progress_left().empty()) << scratch.run_progress_left().front();
}

// The explosion cycle sent `signal` half a second after start-up has printed its lanes. Job control
// is on, or the shell would start the game ignoring SIGINT as every background job of a script does.
std::string signalled(const std::string& signal) {
    return "set -m; %GAME% --headless -- --test-explosion-cycle >out 2>&1 & p=$!; "
           "i=0; until grep -q REACHABLE out || [ $i -ge 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 0.5; "
           "kill -" + signal + " $p; wait $p; s=$?; cat out; exit $s";
}

// Stopped before its success line, by --frames running out or by a signal the game can still act on
// (SIGTERM, Ctrl+C, a closed terminal), a run fails and says why; its own progress file goes all the same.
TEST(ScriptedRunOutcome, ARunStoppedBeforeItsEndFails) {
    const struct {
        const char* how;
        std::string command;  // %GAME% is the game started in the scratch home
    } cases[] = {
        {"--frames", "%GAME% --headless --frames=30 -- --test-explosion-cycle"},
        {"SIGTERM", signalled("TERM")},
        {"SIGINT", signalled("INT")},
        {"SIGHUP", signalled("HUP")},  // the terminal it ran in was closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Scratch scratch;
        std::string command = "cd " + scratch.path().string() + "; " + c.command;
        command.replace(command.find("%GAME%"), 6, scratch.game(""));
        const Outcome r = run(command);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_FALSE(has_line(r.output, "EXPLOSION_CYCLE_PASSED")) << r.output;
        const auto said = lines_starting(r.output, "CHECK_FAILED: ");
        ASSERT_EQ(said.size(), 1u) << r.output;
        EXPECT_NE(said[0].find("stopped before its end"), std::string::npos) << said[0];
        EXPECT_TRUE(scratch.run_progress_left().empty()) << scratch.run_progress_left().front();
    }
}

// Without --capture-dir the pictures go one folder above the game's data, the window check's two
// above into "work"; a headless run draws none, says so on its own line and does not claim them.
TEST(ScriptedRunOutcome, PicturesGoToTheDefaultFoldersAndAHeadlessRunSaysItSavedNone) {
    Scratch scratch(/*own_data=*/true);
    const Outcome capture = run(scratch.game("-- --capture"));
    EXPECT_EQ(capture.status, 0) << capture.output;
    EXPECT_TRUE(has_line(capture.output, "CAPTURE_SAVED")) << capture.output;
    EXPECT_TRUE(fs::is_regular_file(scratch / "above/Mervak_Multiple_Items.png")) << capture.output;

    const Outcome window = run(scratch.game("--platform=windows -- --test-windows-fixed"));
    EXPECT_EQ(window.status, 0) << window.output;
    EXPECT_TRUE(fs::is_regular_file(scratch / "work/Mervak_Collar_On.png")) << window.output;
    EXPECT_TRUE(fs::is_regular_file(scratch / "work/Mervak_Collar_Off.png")) << window.output;
    EXPECT_EQ(files_under(scratch.path(), ".png").size(), 3u);

    fs::remove_all(scratch / "above/Mervak_Multiple_Items.png");
    fs::remove_all(scratch / "work");
    const Outcome headless = run(scratch.game("--headless -- --capture"));
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_FALSE(has_line(headless.output, "CAPTURE_SAVED")) << headless.output;
    EXPECT_EQ(lines_starting(headless.output, "NO_PICTURES_SAVED: ").size(), 1u) << headless.output;
    EXPECT_TRUE(files_under(scratch.path(), ".png").empty()) << files_under(scratch.path(), ".png").front();
    EXPECT_TRUE(scratch.run_progress_left().empty()) << scratch.run_progress_left().front();
}

// Arguments that cannot give a good run are refused before the window opens: one "mervak: " line with
// the reason (a bad value shown short, its control bytes escaped), status 2, nothing run or written.
TEST(ScriptedRunOutcome, BadArgumentsAreRefusedBeforeTheRunStarts) {
    Scratch scratch;
    std::ofstream(scratch / "file.png") << "x";
    const std::string file = (scratch / "file.png").string();
    const std::string long_bad = "$(printf \"a\\033[2Jb\\377\")" + std::string(200, 'y');
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"-- --capture --capture-progression", "one scripted run at a time (--capture and --capture-progression"},
        {"-- --self-test --test-explosion-cycle --capture-update", "one scripted run at a time"},
        {"-- --capture --capture-dir=", "--capture-dir needs a folder"},
        {"-- --capture --capture-dir", "--capture-dir needs a folder"},
        {"--headless -- --capture --capture-dir=" + scratch.path().string(), "--capture-dir needs a window"},
        {"-- --capture --capture-dir=" + file, "is not a folder"},
        {"-- --capture --capture-dir=/proc/shots", "cannot make the folder \"/proc/shots\""},
        {"--frames=2 --screenshot=" + scratch.path().string(), "is a folder, not a file name"},
        {"--frames=2 --screenshot=" + (scratch / "missing/shot.png").string(), "there is no folder"},
        {"--frames=2 --screenshot=/proc/shot.png", "cannot write in \"/proc\""},
        // Eighty characters shown: the seven of the garbled start, then 73 of the 200 "y".
        {"--platform=\"" + long_bad + "\"", "not \"a\\x1B[2Jb\\xFF" + std::string(73, 'y') + "\"... (see --help)"},
        {"--frames=\"" + long_bad + "\"", "not \"a\\x1B[2Jb\\xFF" + std::string(73, 'y') + "\"... (see --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(scratch.game(c.args));
        EXPECT_EQ(r.status, 2) << r.output;
        const auto said = lines_starting(r.output, "mervak: ");
        ASSERT_EQ(said.size(), 1u) << r.output;
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
        EXPECT_EQ(said[0].find('\033'), std::string::npos) << "a raw escape reached the console";
        EXPECT_EQ(r.output.find("REACHABLE_SPAWN_X"), std::string::npos) << "the game started";
    }
    // Nothing was written: no picture, no progress, no folder made for a refused run.
    EXPECT_TRUE(files_under(scratch.path(), ".png").size() == 1u);
    EXPECT_TRUE(fs::is_empty(scratch / "data/mervak"));

    // The default picture folder is checked too: here it would be /proc, above a data root in /proc.
    const Outcome r = run("env XDG_DATA_HOME=" + (scratch / "data").string() + " MERVAK_DATA_DIR=/proc/game " + GAME +
                          " -- --capture");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("mervak: cannot save --capture's pictures: cannot write in \"/proc\""), std::string::npos)
        << r.output;
}

}  // namespace
