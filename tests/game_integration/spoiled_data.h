/*
 * Builds a temporary tree of real folders and symlinked files, replaces one entry, and points the
 * environment at it until destruction. The variable belongs to the whole process, so nested
 * instances must end in reverse order.
 */
#pragma once
// A copy of the packaged data made of links, with one file spoiled or missing; the game reads it
// (MERVAK_DATA_DIR) for as long as the copy lives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#ifndef MERVAK_DATA_ROOT
#define MERVAK_DATA_ROOT MERVAK_SOURCE_DIR
#endif

namespace mervak {

struct SpoiledData {
    std::filesystem::path root;
    std::string previous;
    explicit SpoiledData(const std::string& spoiled, const char* content) {
        char pattern[] = "/tmp/mervak_spoiled_XXXXXX";
        root = mkdtemp(pattern);
        const std::filesystem::path source = MERVAK_DATA_ROOT;
        for (const char* top : {"assets", "shaders"}) {
            if (!std::filesystem::exists(source / top)) continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(source / top)) {
                // The path below the source is kept: assets/audio/catch.mp3 lands at the same
                // place under root.
                const auto target = root / std::filesystem::relative(entry.path(), source);
                if (entry.is_directory()) {
                    std::filesystem::create_directories(target);
                } else {
                    std::filesystem::create_directories(target.parent_path());
                    std::filesystem::create_symlink(entry.path(), target);
                }
            }
        }
        // The link must go first: opening it for writing would follow it and truncate the packaged
        // file itself.
        std::filesystem::remove(root / spoiled);
        // Null leaves the file missing; an empty string leaves one of zero length.
        if (content) {
            FILE* f = std::fopen((root / spoiled).c_str(), "wb");
            std::fputs(content, f);
            std::fclose(f);
        }
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (const char* was = std::getenv("MERVAK_DATA_DIR")) previous = was;
        setenv("MERVAK_DATA_DIR", root.c_str(), 1);
    }
    ~SpoiledData() {
        if (previous.empty()) {
            unsetenv("MERVAK_DATA_DIR");
        } else {
            setenv("MERVAK_DATA_DIR", previous.c_str(), 1);
        }
        // Removes the links themselves, not the files they point to.
        std::filesystem::remove_all(root);
    }
};

}  // namespace mervak
