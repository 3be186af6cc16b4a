#include "shell/color/hct.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvanel::color {
namespace {

double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Lstar, MapsLuminanceBothWays) {
    struct Case {
        double y, lstar;
    } cases[] = {{0, 0}, {100, 100}, {18.418651851244416, 50}, {0.5, 4.5164}, {0.88564, 8.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(lstarFromY(c.y), c.lstar, 1e-4) << c.y;
        EXPECT_NEAR(yFromLstar(c.lstar), c.y, 1e-4) << c.lstar;
    }
    for (double l = 0; l <= 100; l += 0.25) EXPECT_NEAR(lstarFromY(yFromLstar(l)), l, 1e-9);
}

TEST(Hct, KnownColours) {
    struct Case {
        Argb argb;
        double hue, chroma, tone;
    } cases[] = {
        // Published HCT values of the sRGB primaries and white.
        {0xFFFF0000, 27.408, 113.358, 53.233},
        {0xFF00FF00, 142.140, 108.410, 87.737},
        {0xFF0000FF, 282.788, 87.231, 32.303},
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
        {0xFF000000, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const Hct hct = hctFromArgb(c.argb);
        EXPECT_NEAR(hct.hue, c.hue, 1e-3) << std::hex << c.argb;
        EXPECT_NEAR(hct.chroma, c.chroma, 1e-3) << std::hex << c.argb;
        EXPECT_NEAR(hct.tone, c.tone, 1e-3) << std::hex << c.argb;
    }
}

// Every sRGB colour must come back unchanged from its own HCT coordinates, through the CAM16 inverse
// and through the solver: any slip in the forward model, the inverse or the gamut search shows here.
TEST(Hct, ColoursSurviveTheRoundTrip) {
    int failures = 0;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const Argb argb = 0xFF000000u | static_cast<Argb>(r << 16 | g << 8 | b);
                const Cam16 cam = cam16FromArgb(argb);
                const Hct hct = hctFromArgb(argb);
                if (argbFromCam16(cam.j, cam.chroma, cam.hue) != argb && ++failures < 10)
                    ADD_FAILURE() << "CAM16 round trip of " << std::hex << argb;
                if (argbFromHct(hct.hue, hct.chroma, hct.tone) != argb && ++failures < 10)
                    ADD_FAILURE() << "HCT round trip of " << std::hex << argb;
            }
    EXPECT_EQ(failures, 0);
}

TEST(Hct, SolverKeepsToneAndClipsChromaToTheGamut) {
    for (double hue = 0; hue < 360; hue += 30)
        for (double tone : {5.0, 30.0, 50.0, 70.0, 95.0}) {
            SCOPED_TRACE(::testing::Message() << "hue " << hue << ", tone " << tone);
            // Far more chroma than sRGB holds: the answer is the gamut edge of that hue and tone,
            // at least as colourful as a smaller request.
            const Hct edge = hctFromArgb(argbFromHct(hue, 200.0, tone));
            const Hct smaller = hctFromArgb(argbFromHct(hue, 20.0, tone));
            EXPECT_NEAR(edge.tone, tone, 1.0);
            EXPECT_LT(hueDistance(edge.hue, hue), 15.0);
            EXPECT_GE(edge.chroma, smaller.chroma - 1.0);
            // A request inside the gamut is met closely.
            if (smaller.chroma > 19.0) {
                EXPECT_LT(hueDistance(smaller.hue, hue), 2.0);
            }
        }
}

TEST(Hct, GreysIgnoreHue) {
    for (double hue : {0.0, 123.0, 359.0, -40.0, 720.0}) {
        EXPECT_EQ(argbFromHct(hue, 0.0, 50.0), argbFromLstar(50.0));
        EXPECT_EQ(argbFromHct(hue, 40.0, 0.0), 0xFF000000u);
        EXPECT_EQ(argbFromHct(hue, 40.0, 100.0), 0xFFFFFFFFu);
    }
    EXPECT_EQ(argbFromLstar(50.0), 0xFF777777u);
    // Hues outside [0, 360) wrap.
    EXPECT_EQ(argbFromHct(-40.0, 30.0, 50.0), argbFromHct(320.0, 30.0, 50.0));
    EXPECT_EQ(argbFromHct(400.0, 30.0, 50.0), argbFromHct(40.0, 30.0, 50.0));
}

} // namespace
} // namespace corvanel::color
