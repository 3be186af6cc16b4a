// The application's two themes: the tonal-spot schemes of the brand seed with the product's own
// overrides, the page background, and the signal palette that screens use for good, caution and
// bad values. Qt-free, so the desktop layer only converts the words to QColor.
#pragma once
#include "shell/color/scheme.hpp"

namespace corvanel::color {

inline constexpr Argb kSeedColor = 0xFF099FD5;
// The brand colour (the light primary). Also a fixed colour in both themes: the header badge and
// findings of low severity.
inline constexpr Argb kBrandColor = 0xFF0681AE;

struct ThemePalette {
    Argb good, warn, bad;
    bool operator==(const ThemePalette&) const = default;
};

inline constexpr ThemePalette kLightPalette{0xFF0F7A4D, 0xFF8A5A00, 0xFFB4382A};
inline constexpr ThemePalette kDarkPalette{0xFF4ADE9A, 0xFFF2B84B, 0xFFFF8A7A};

// Colour a fraction t of the way from a to b, for theme animations. Each channel (alpha, red,
// green, blue) is a + (b - a) * t rounded to the nearest integer, halves upwards: floor(x + 0.5).
// t is clamped to [0, 1], so easing curves that overshoot stop at the end colours, and t = 0 and
// t = 1 give a and b exactly.
Argb lerp(Argb a, Argb b, double t);
ThemePalette lerp(const ThemePalette& light, const ThemePalette& dark, double t);

struct Theme {
    bool dark = false;
    Scheme scheme{};
    Argb pageBackground = 0;
    ThemePalette palette{};
};

// The light theme: primary #0681AE, on-primary white, surface (cards) white, on-surface #0D1D23,
// error #B4382A, page #F4F9FB. The dark theme: primary #099FD5, error #E5806F, page #0B1418.
// Every other role is the generated tonal-spot value of kSeedColor.
Theme lightTheme();
Theme darkTheme();
inline Theme theme(bool dark) { return dark ? darkTheme() : lightTheme(); }

} // namespace corvanel::color
