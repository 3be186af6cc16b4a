/*
 * Checks the light and dark themes and the interpolation that blends single colours and whole
 * palettes. Expected theme colours are not all written out: they are generated from kSeedColor and
 * then replaced by the overrides each case lists. A role outside that list must therefore equal
 * the generator's output. The palette test relies on the same rounding that the channel test pins
 * down.
 */
#include "shell/color/theme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvanel::color {
namespace {

TEST(Themes, OverrideTheListedRolesAndKeepTheGeneratedRest) {
    struct Case {
        Theme theme;
        Scheme generated;
        Argb pageBackground;
        ThemePalette palette;
        std::vector<std::pair<Argb Scheme::*, Argb>> overrides;
    } cases[] = {
        {lightTheme(), tonalSpotScheme(kSeedColor, false), 0xFFF4F9FB, kLightPalette,
         {{&Scheme::primary, 0xFF0681AE},
          {&Scheme::onPrimary, 0xFFFFFFFF},
          {&Scheme::surface, 0xFFFFFFFF},
          {&Scheme::onSurface, 0xFF0D1D23},
          {&Scheme::error, 0xFFB4382A}}},
        {darkTheme(), tonalSpotScheme(kSeedColor, true), 0xFF0B1418, kDarkPalette,
         {{&Scheme::primary, 0xFF099FD5}, {&Scheme::error, 0xFFE5806F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.dark ? "dark" : "light");
        EXPECT_EQ(theme(c.theme.dark).dark, c.theme.dark);
        EXPECT_EQ(c.theme.pageBackground, c.pageBackground);
        EXPECT_EQ(c.theme.palette, c.palette);
        for (const SchemeRole& role : schemeRoles()) {
            // Starts from the generated colour and takes the listed one if the case has it. An
            // override added to a theme fails here until it is added to the case too.
            Argb expected = c.generated.*role.field;
            for (const auto& [field, value] : c.overrides)
                if (field == role.field) expected = value;
            EXPECT_EQ(c.theme.scheme.*role.field, expected) << role.name;
        }
    }
}

// In the 0.25 case, red goes from 16 towards 48 and gives 24 (0x18), while blue goes from 48
// towards 16 and gives 40 (0x28). NaN must yield the start colour, since it compares false with
// both limits and has no defined conversion to an integer.
TEST(ThemePalette, InterpolatesEachChannelRoundingHalvesUp) {
    struct Case {
        Argb a, b;
        double t;
        Argb expected;
    } cases[] = {
        {0xFF000000, 0xFFFFFFFF, 0.0, 0xFF000000},
        {0xFF000000, 0xFFFFFFFF, 1.0, 0xFFFFFFFF},
        {0xFF000000, 0xFFFFFFFF, 0.5, 0xFF808080},   // 127.5 rounds up
        {0xFFFFFFFF, 0xFF000000, 0.5, 0xFF808080},   // from either end
        {0xFF000001, 0xFF000000, 0.5, 0xFF000001},   // 0.5 -> 1
        {0xFF102030, 0xFF302010, 0.25, 0xFF182028},  // channels move independently
        {0x00FF0000, 0xFF00FF00, 0.5, 0x80808000},   // alpha interpolates too
        {0xFF0F7A4D, 0xFF4ADE9A, 2.0, 0xFF4ADE9A},   // overshooting easing stops at the end
        {0xFF0F7A4D, 0xFF4ADE9A, -1.0, 0xFF0F7A4D},
        {0xFF0F7A4D, 0xFF4ADE9A, std::numeric_limits<double>::quiet_NaN(), 0xFF0F7A4D},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lerp(c.a, c.b, c.t), c.expected) << std::hex << c.a << " -> " << c.b << " at " << c.t;
}

// Both ends must match the constants exactly, so a finished animation leaves no rounding residue.
// Halfway, the red of good goes from 15 to 74, and 44.5 rounds up to 45 (0x2D).
TEST(ThemePalette, AnimatesAllThreeColoursBetweenLightAndDark) {
    EXPECT_EQ(lerp(kLightPalette, kDarkPalette, 0.0), kLightPalette);
    EXPECT_EQ(lerp(kLightPalette, kDarkPalette, 1.0), kDarkPalette);
    // good #0F7A4D -> #4ADE9A, warn #8A5A00 -> #F2B84B, bad #B4382A -> #FF8A7A at 0.5.
    const ThemePalette half{0xFF2DAC74, 0xFFBE8926, 0xFFDA6152};
    EXPECT_EQ(lerp(kLightPalette, kDarkPalette, 0.5), half);
}

} // namespace
} // namespace corvanel::color
