// Paths are UTF-8 texts everywhere in the program. std::filesystem reads a narrow string in the
// system's code page on Windows (not UTF-8), so a folder named "Prüfung" or a user "Jürgen" would
// not be found there: every std::filesystem use goes through these.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace corvanel::fileio {

inline std::filesystem::path pathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace corvanel::fileio
