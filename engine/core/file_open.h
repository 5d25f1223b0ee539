#pragma once
// Files opened by UTF-8 path on every system. Windows' narrow file calls read a path in the ANSI code
// page (only Windows 10 1903 and later honour the exe's UTF-8 manifest, Wine not at all), so a game
// unpacked under "C:\Игры" would miss every file; there the path goes through the wide calls instead.
#include <cstdio>
#include <filesystem>
#include <string>

namespace mervak {

// `utf8` as a path the standard streams and std::filesystem read correctly: std::ifstream(file_path(p)).
// (A plain std::filesystem::path(std::string) reads the ANSI code page on Windows.)
inline std::filesystem::path file_path(const std::string& utf8) { return std::filesystem::u8path(utf8); }

// A path back as UTF-8 text.
inline std::string path_string(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// std::fopen by UTF-8 path.
inline std::FILE* open_file(const std::string& utf8, const char* mode) {
#ifdef _WIN32
    const std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(file_path(utf8).c_str(), wmode.c_str());
#else
    return std::fopen(utf8.c_str(), mode);
#endif
}

}  // namespace mervak
