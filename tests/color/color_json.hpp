// Helpers shared by the colour tests: "#RRGGBB" texts as used by the golden file and the
// reference script, and reading a JSON file.
#pragma once
#include "shell/color/hct.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace corvanel::color::testing {

inline Argb argbFromHex(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') throw std::invalid_argument("not #RRGGBB: " + hex);
    return 0xFF000000u | static_cast<Argb>(std::stoul(hex.substr(1), nullptr, 16));
}

inline std::string hexFromArgb(Argb argb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(argb & 0xFFFFFFu));
    return buffer;
}

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    return nlohmann::json::parse(in);
}

} // namespace corvanel::color::testing
