#pragma once
// What the launch tests share: a shell line run to its end with its output caught, and a scratch folder
// of the test's own that goes when the test does.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace launch {

struct Outcome {
    int status = -1;     // the exit code, or -1 when the program did not exit by itself
    std::string output;  // what the line printed
};

// Runs `line` through the shell and waits for it. The caller bounds it with `timeout` and joins stderr
// to stdout where it wants both.
inline Outcome run_line(const std::string& line) {
    Outcome r;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

// A fresh folder under the temporary folder, named from `prefix`, removed with all it holds at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) {
        std::string templ = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
    const std::filesystem::path& path() const { return dir_; }

protected:
    std::filesystem::path dir_;
};

}  // namespace launch
