// The two colour sets of the desktop themes, from the generated Material 3 schemes with the
// application's overrides, the page background and the ThemePalette.
#include "shell/color/theme.hpp"
#include "theme.hpp"

namespace corvanel::shell {
namespace {

// Flattens a generated theme into the array that Theme reads by Role. Most roles come from the
// scheme; the background and the palette colours come from the theme itself. Both sets are filled
// here, so an index means the same role in each, which Theme::apply needs when it blends them
// pairwise.
ThemeColors colorsOf(const color::Theme& theme) {
    // Entries start as invalid colours, so a role added to the enum also needs its own set line
    // below.
    ThemeColors c;
    const color::Scheme& s = theme.scheme;
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    auto set = [&c](Role r, color::Argb argb) { c[static_cast<size_t>(r)] = QColor::fromRgba(argb); };
    set(Role::primary, s.primary);
    set(Role::onPrimary, s.onPrimary);
    set(Role::primaryContainer, s.primaryContainer);
    set(Role::onPrimaryContainer, s.onPrimaryContainer);
    set(Role::secondaryContainer, s.secondaryContainer);
    set(Role::onSecondaryContainer, s.onSecondaryContainer);
    set(Role::surface, s.surface);
    set(Role::onSurface, s.onSurface);
    set(Role::onSurfaceVariant, s.onSurfaceVariant);
    set(Role::surfaceContainerLow, s.surfaceContainerLow);
    set(Role::surfaceContainer, s.surfaceContainer);
    set(Role::surfaceContainerHigh, s.surfaceContainerHigh);
    set(Role::surfaceContainerHighest, s.surfaceContainerHighest);
    set(Role::outline, s.outline);
    set(Role::outlineVariant, s.outlineVariant);
    set(Role::error, s.error);
    set(Role::inverseSurface, s.inverseSurface);
    set(Role::inverseOnSurface, s.inverseOnSurface);
    set(Role::inversePrimary, s.inversePrimary);
    set(Role::background, theme.pageBackground);
    set(Role::good, theme.palette.good);
    set(Role::warn, theme.palette.warn);
    set(Role::bad, theme.palette.bad);
    return c;
}

} // namespace

ThemeColors lightColors() { return colorsOf(color::lightTheme()); }
ThemeColors darkColors() { return colorsOf(color::darkTheme()); }

} // namespace corvanel::shell
