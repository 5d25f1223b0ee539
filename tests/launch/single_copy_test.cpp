// One copy of the game at a time on the player's progress, with the real program started twice side
// by side in a scratch data folder: the second finds the first, says so and ends with 0 without
// touching the progress; once the first has been killed outright, a new copy starts as usual; the
// scripted runs, which keep their own progress files, neither wait for a running game nor keep one
// out. Every wait is bounded and every copy started here is ended here.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/launch/launch_helpers.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string GAME = MERVAK_GAME_BINARY;
const std::string RUNNING_LINE = "Игра The Mervak уже запущена.";
const std::string STARTED_LINE = "REACHABLE_SPAWN_X: ";  // printed by every start-up that gets that far
const std::string PROGRESS = R"({"counts":{"apple":0,"cap":2,"coin":1,"cola":3,"grenade":1,"paper":0,"purina":0},"total_points":42,"version":3})";

using launch::Outcome;

// Runs a shell command (stderr joined to stdout) and waits for it, at most 60 s.
Outcome run(const std::string& command) { return launch::run_line("timeout 60 " + command + " 2>&1"); }

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A copy left running in the background, its output in a file; killed outright when it goes.
class Running {
public:
    Running(const std::string& command, fs::path log) : log_(std::move(log)) {
        // The shell execs the game, so the child's pid is the game's own.
        const std::string line = "exec " + command + " >'" + log_.string() + "' 2>&1";
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    }
    ~Running() { kill_outright(); }
    // Waits (at most `seconds`) until the copy has printed `text`; false when it ended or the time ran out.
    bool wait_for(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (read_all(log_).find(text) != std::string::npos) return true;
            if (pid_ <= 0) return false;
            if (waitpid(pid_, nullptr, WNOHANG) != 0) {  // it ended (and is reaped now)
                pid_ = -1;
                return read_all(log_).find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void kill_outright() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string output() const { return read_all(log_); }

private:
    fs::path log_;
    pid_t pid_ = -1;
};

class Scratch : public launch::ScratchDir {
public:
    Scratch() : ScratchDir("mervak_single_") {
        fs::create_directories(dir_ / "mervak");
        std::ofstream(dir_ / "mervak" / "progress.json", std::ios::binary) << PROGRESS;
    }
    fs::path data(const std::string& name) const { return dir_ / "mervak" / name; }
    // The environment of a copy of the game that keeps its data (and everything else) here.
    std::string env() const {
        const std::string d = dir_.string();
        return "env XDG_DATA_HOME=" + d + " XDG_CACHE_HOME=" + d + "/cache XDG_RUNTIME_DIR=" + d + " ";
    }
};

// The progress as the first copy left it: the same bytes, and no save begun beside it.
void expect_progress_untouched(const Scratch& scratch) {
    EXPECT_EQ(read_all(scratch.data("progress.json")), PROGRESS);
    EXPECT_FALSE(fs::exists(scratch.data("progress.json.tmp")));
    EXPECT_FALSE(fs::exists(scratch.data("progress.json.backup")));
}

TEST(SingleCopy, ASecondCopyLeavesTheProgressAloneUntilTheFirstIsGoneHoweverItWent) {
    Scratch scratch;
    Running first(scratch.env() + GAME + " --headless", scratch.path() / "first.log");
    ASSERT_TRUE(first.wait_for(STARTED_LINE, 30.0)) << first.output();

    struct Case {
        const char* what;
        std::string command;
    };
    const Case cases[] = {
        {"headless: the line on the console", scratch.env() + GAME + " --headless --frames=3"},
        // No display answers, so the message box cannot be shown: the same line goes to the console.
        {"with no display for the box", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + scratch.env() + GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome second = run(c.command);
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(count(second.output, RUNNING_LINE + "\n"), 1) << second.output;
        EXPECT_EQ(count(second.output, STARTED_LINE), 0) << "it went before its start-up: " << second.output;
        expect_progress_untouched(scratch);
    }

    // Killed outright, the first copy can say nothing; the system let go of its lock all the same.
    first.kill_outright();
    const Outcome after = run(scratch.env() + GAME + " --headless --frames=3");
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_EQ(count(after.output, RUNNING_LINE), 0) << after.output;
    EXPECT_EQ(count(after.output, STARTED_LINE), 1) << after.output;
}

TEST(SingleCopy, TheScriptedRunsNeitherWaitForARunningGameNorKeepOneOut) {
    Scratch scratch;
    {
        Running game(scratch.env() + GAME + " --headless", scratch.path() / "game.log");
        ASSERT_TRUE(game.wait_for(STARTED_LINE, 30.0)) << game.output();
        const Outcome scripted = run(scratch.env() + GAME + " --headless --frames=3 -- --test-android-layout");
        EXPECT_EQ(scripted.status, 0) << scripted.output;
        EXPECT_EQ(count(scripted.output, STARTED_LINE), 1) << scripted.output;
        EXPECT_EQ(count(scripted.output, RUNNING_LINE), 0) << scripted.output;
    }
    Running scripted(scratch.env() + GAME + " --headless -- --test-android-layout", scratch.path() / "scripted.log");
    ASSERT_TRUE(scripted.wait_for(STARTED_LINE, 30.0)) << scripted.output();
    const Outcome game = run(scratch.env() + GAME + " --headless --frames=3");
    EXPECT_EQ(game.status, 0) << game.output;
    EXPECT_EQ(count(game.output, STARTED_LINE), 1) << game.output;
    EXPECT_EQ(count(game.output, RUNNING_LINE), 0) << game.output;
}

}  // namespace
