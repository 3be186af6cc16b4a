// CAM16 and HCT (hue, chroma, tone), the colour space of Material Design 3 colour schemes.
// Colours are 0xAARRGGBB words; results are always opaque. Hue is in degrees [0, 360), chroma is
// CAM16 chroma, tone is CIE L* (0 black .. 100 white). CAM16 uses the default viewing conditions
// of Material colour tools: D65 white, adapting luminance 200/pi * Y(L*=50) / 100, background
// L* 50, average surround, illuminant not discounted.
#pragma once
#include <cstdint>

namespace corvanel::color {

using Argb = std::uint32_t;

// CIE L* of Y (relative luminance 0..100), and back.
double lstarFromY(double y);
double yFromLstar(double lstar);
double lstarFromArgb(Argb argb);

// The opaque grey whose L* is nearest to lstar (clamped to the sRGB range).
Argb argbFromLstar(double lstar);

// CAM16 appearance correlates of an sRGB colour.
struct Cam16 {
    double hue = 0;     // degrees [0, 360)
    double chroma = 0;  // C
    double j = 0;       // lightness J
};
Cam16 cam16FromArgb(Argb argb);

// The sRGB colour with the given CAM16 lightness, chroma and hue, channels rounded and clamped to
// the gamut (no search: out-of-gamut requests are clipped channel by channel).
Argb argbFromCam16(double j, double chroma, double hue);

struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;
};
Hct hctFromArgb(Argb argb);

// The sRGB colour of the requested hue, chroma and tone. When sRGB has no such colour, the most
// chromatic one of that hue and tone (on the gamut's edge). Tone is kept to 8-bit precision, hue
// closely where the chroma allows; chroma below 0.0001 or tone outside (0.0001, 99.9999) gives grey.
// Gives the same colours as Material's reference solver. Thread-safe.
Argb argbFromHct(double hue, double chroma, double tone);

} // namespace corvanel::color
