#include "shell/color/scheme.hpp"

#include <array>
#include <cmath>

namespace corvanel::color {
namespace {

enum Palette { kPrimary, kSecondary, kTertiary, kError, kNeutral, kNeutralVariant };

struct RoleRule {
    SchemeRole role;
    Palette palette;
    double lightTone, darkTone;
};

// Tones of the tonal-spot roles. Material's dynamic colours also carry contrast requirements
// (minimum ratios to their backgrounds, distances between container and accent); at the standard
// contrast level these tones already meet all of them, whatever the seed, because contrast depends
// on tone alone. So no role is moved and the table is the whole rule.
#define ROLE(name, palette, light, dark) RoleRule{{#name, &Scheme::name}, palette, light, dark}
constexpr std::array kRules{
    ROLE(primary, kPrimary, 40, 80),
    ROLE(onPrimary, kPrimary, 100, 20),
    ROLE(primaryContainer, kPrimary, 90, 30),
    ROLE(onPrimaryContainer, kPrimary, 30, 90),
    ROLE(inversePrimary, kPrimary, 80, 40),
    ROLE(secondary, kSecondary, 40, 80),
    ROLE(onSecondary, kSecondary, 100, 20),
    ROLE(secondaryContainer, kSecondary, 90, 30),
    ROLE(onSecondaryContainer, kSecondary, 30, 90),
    ROLE(tertiary, kTertiary, 40, 80),
    ROLE(onTertiary, kTertiary, 100, 20),
    ROLE(tertiaryContainer, kTertiary, 90, 30),
    ROLE(onTertiaryContainer, kTertiary, 30, 90),
    ROLE(error, kError, 40, 80),
    ROLE(onError, kError, 100, 20),
    ROLE(errorContainer, kError, 90, 30),
    ROLE(onErrorContainer, kError, 30, 90),
    ROLE(background, kNeutral, 98, 6),
    ROLE(onBackground, kNeutral, 10, 90),
    ROLE(surface, kNeutral, 98, 6),
    ROLE(onSurface, kNeutral, 10, 90),
    ROLE(surfaceVariant, kNeutralVariant, 90, 30),
    ROLE(onSurfaceVariant, kNeutralVariant, 30, 80),
    ROLE(surfaceDim, kNeutral, 87, 6),
    ROLE(surfaceBright, kNeutral, 98, 24),
    ROLE(surfaceContainerLowest, kNeutral, 100, 4),
    ROLE(surfaceContainerLow, kNeutral, 96, 10),
    ROLE(surfaceContainer, kNeutral, 94, 12),
    ROLE(surfaceContainerHigh, kNeutral, 92, 17),
    ROLE(surfaceContainerHighest, kNeutral, 90, 22),
    ROLE(inverseSurface, kNeutral, 20, 90),
    ROLE(inverseOnSurface, kNeutral, 95, 20),
    ROLE(outline, kNeutralVariant, 50, 60),
    ROLE(outlineVariant, kNeutralVariant, 80, 30),
    ROLE(shadow, kNeutral, 0, 0),
    ROLE(scrim, kNeutral, 0, 0),
    ROLE(surfaceTint, kPrimary, 40, 80),
};
#undef ROLE

constexpr std::array<SchemeRole, kRules.size()> kRoles = [] {
    std::array<SchemeRole, kRules.size()> out{};
    for (std::size_t i = 0; i < kRules.size(); ++i) out[i] = kRules[i].role;
    return out;
}();

static_assert(kRules.size() * sizeof(Argb) == sizeof(Scheme), "every Scheme field needs a rule");

} // namespace

std::span<const SchemeRole> schemeRoles() { return kRoles; }

Argb TonalPalette::tone(double t) const {
    if (t == 99.0 && hue >= 105.0 && hue < 125.0) {
        const Argb a = tone(98.0), b = tone(100.0);
        Argb mean = 0;
        for (int shift = 0; shift < 32; shift += 8)
            mean |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) / 2) << shift;  // halves up
        return mean;
    }
    return argbFromHct(hue, chroma, t);
}

Scheme tonalSpotScheme(Argb seed, bool dark) {
    const double hue = hctFromArgb(seed | 0xFF000000u).hue;
    const double tertiaryHue = std::fmod(hue + 60.0, 360.0);
    // Chromas of the tonal-spot variant: a calm primary, muted secondary, a tertiary turned by a
    // sixth of the circle, near-grey neutrals with a hint of the seed, and a fixed red error.
    const std::array<TonalPalette, 6> palettes{{
        {hue, 36.0},
        {hue, 16.0},
        {tertiaryHue, 24.0},
        {25.0, 84.0},
        {hue, 6.0},
        {hue, 8.0},
    }};
    Scheme scheme{};
    for (const RoleRule& rule : kRules)
        scheme.*rule.role.field = palettes[rule.palette].tone(dark ? rule.darkTone : rule.lightTone);
    return scheme;
}

} // namespace corvanel::color
