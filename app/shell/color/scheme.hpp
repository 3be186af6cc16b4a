// Material Design 3 colour schemes generated from a seed colour by the tonal-spot rules at the
// standard contrast level: five tonal palettes derived from the seed's HCT hue, and each colour
// role taken from one palette at a fixed tone per brightness.
#pragma once
#include "shell/color/hct.hpp"

#include <span>
#include <string_view>

namespace corvanel::color {

// All colours of one hue and chroma, indexed by tone.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    // argbFromHct(hue, chroma, t), except that tone 99 of a yellow hue (105 to 125 degrees) is the
    // channel-wise mean of tones 98 and 100, as Material does: the solved colour there turns pink.
    Argb tone(double t) const;
};

// Every colour role of a Material 3 scheme, as opaque 0xFFRRGGBB.
struct Scheme {
    Argb primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    Argb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Argb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    Argb error, onError, errorContainer, onErrorContainer;
    Argb background, onBackground;
    Argb surface, onSurface, surfaceVariant, onSurfaceVariant;
    Argb surfaceDim, surfaceBright;
    Argb surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    Argb inverseSurface, inverseOnSurface;
    Argb outline, outlineVariant;
    Argb shadow, scrim, surfaceTint;
};

// The roles of Scheme by their Material names ("primary", "onPrimary", ...), in declaration
// order: for exposing a scheme by name (QML, JSON) without listing the fields again.
struct SchemeRole {
    std::string_view name;
    Argb Scheme::*field;
};
std::span<const SchemeRole> schemeRoles();

// The tonal-spot scheme of seed (alpha ignored) for a light or dark theme.
Scheme tonalSpotScheme(Argb seed, bool dark);

} // namespace corvanel::color
