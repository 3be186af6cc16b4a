#pragma once
// Placement and title-bar rules of the main window, kept free of any window system so they can be
// checked anywhere.
#include <cstdint>
#include <optional>

namespace corvanel::host {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Where the main window opens, in logical pixels (96 per inch).
inline constexpr WindowRect kMainWindowLogical{10, 10, 1280, 720};

// The physical-pixel rectangle of `logical` on a monitor of `dpi` dots per inch: every value times
// dpi / 96, truncated toward zero (144 DPI turns 1280 x 720 at (10, 10) into 1920 x 1080 at (15, 15)).
constexpr WindowRect scaledWindowRect(unsigned dpi, WindowRect logical) {
    const double scale = dpi / 96.0;
    const auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

// Whether the title bar should be dark, from the system's "AppsUseLightTheme" value: dark exactly
// when the value is 0; no value (it could not be read) means leave the title bar as it is.
constexpr std::optional<bool> titleBarDark(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) return std::nullopt;
    return *appsUseLightTheme == 0;
}

}  // namespace corvanel::host
