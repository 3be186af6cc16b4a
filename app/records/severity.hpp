// How serious a finding or a flagged vendor is, with its stable key and its English word.
#pragma once
#include <string_view>

namespace corvanel {

// Declaration order is sort order (high first).
enum class Severity { high, medium, low, info };

inline constexpr Severity kSeverities[] = {Severity::high, Severity::medium, Severity::low, Severity::info};

// The stable lower-case key ("high", ...), in files, on the command line and for the screens' colours.
constexpr std::string_view severityName(Severity s) {
    constexpr std::string_view names[] = {"high", "medium", "low", "info"};
    return names[static_cast<size_t>(s)];
}

// The English word shown for it ("High", ...), a display text every language translates.
constexpr std::string_view severityWord(Severity s) {
    constexpr std::string_view words[] = {"High", "Medium", "Low", "Info"};
    return words[static_cast<size_t>(s)];
}

} // namespace corvanel
