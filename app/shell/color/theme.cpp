/*
 * Blends packed colours channel by channel, and builds each theme by generating a full scheme from
 * the seed, then overwriting a few roles.
 */
#include "shell/color/theme.hpp"

#include <algorithm>
#include <cmath>

namespace corvanel::color {

Argb lerp(Argb a, Argb b, double t) {
    if (!(t > 0.0)) t = 0.0;  // also NaN
    if (t > 1.0) t = 1.0;
    Argb out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double from = (a >> shift) & 0xFF;
        const double to = (b >> shift) & 0xFF;
        // With t in [0, 1] the sum is never negative, so the unsigned cast is well defined; 255 to
        // 0 at t = 0.5 gives floor(128.0) = 128.
        const auto channel = static_cast<Argb>(std::floor(from + (to - from) * t + 0.5));
        out |= std::min<Argb>(channel, 0xFF) << shift;
    }
    return out;
}

ThemePalette lerp(const ThemePalette& light, const ThemePalette& dark, double t) {
    return {lerp(light.good, dark.good, t), lerp(light.warn, dark.warn, t), lerp(light.bad, dark.bad, t)};
}

Theme lightTheme() {
    Theme theme{false, tonalSpotScheme(kSeedColor, false), 0xFFF4F9FB, kLightPalette};
    theme.scheme.primary = kBrandColor;
    theme.scheme.onPrimary = 0xFFFFFFFF;
    theme.scheme.surface = 0xFFFFFFFF;
    theme.scheme.onSurface = 0xFF0D1D23;
    theme.scheme.error = 0xFFB4382A;
    return theme;
}

Theme darkTheme() {
    Theme theme{true, tonalSpotScheme(kSeedColor, true), 0xFF0B1418, kDarkPalette};
    // Set after generation, so roles related to primary don't follow: onPrimary keeps tone 20,
    // surfaceTint tone 80.
    theme.scheme.primary = 0xFF099FD5;
    theme.scheme.error = 0xFFE5806F;
    return theme;
}

} // namespace corvanel::color
