// The two colour sets. Roles come from the Material 3 tonal-spot scheme of the seed #099FD5; the
// application overrides a few of them and adds the page background and the ThemePalette.
#include "theme.hpp"

namespace corvanel::shell {
namespace {

// Temporary table of the generated scheme, until the scheme generator is linked.
ThemeColors scheme(bool dark) {
    ThemeColors c;
    auto set = [&c](Role r, const char* hex) { c[static_cast<size_t>(r)] = QColor(QLatin1String(hex)); };
    if (!dark) {
        set(Role::primary, "#1c6586"); set(Role::onPrimary, "#ffffff");
        set(Role::primaryContainer, "#c4e7ff"); set(Role::onPrimaryContainer, "#004c69");
        set(Role::secondaryContainer, "#d1e5f4"); set(Role::onSecondaryContainer, "#364955");
        set(Role::surface, "#f6fafe"); set(Role::onSurface, "#181c1f"); set(Role::onSurfaceVariant, "#41484d");
        set(Role::surfaceContainerLow, "#f0f4f8"); set(Role::surfaceContainer, "#eaeef2");
        set(Role::surfaceContainerHigh, "#e5e8ed"); set(Role::surfaceContainerHighest, "#dfe3e7");
        set(Role::outline, "#71787d"); set(Role::outlineVariant, "#c0c7cd"); set(Role::error, "#ba1a1a");
        set(Role::inverseSurface, "#2c3134"); set(Role::inverseOnSurface, "#edf1f5");
        set(Role::inversePrimary, "#8fcef3");
    } else {
        set(Role::primary, "#8fcef3"); set(Role::onPrimary, "#003549");
        set(Role::primaryContainer, "#004c69"); set(Role::onPrimaryContainer, "#c4e7ff");
        set(Role::secondaryContainer, "#364955"); set(Role::onSecondaryContainer, "#d1e5f4");
        set(Role::surface, "#0f1417"); set(Role::onSurface, "#dfe3e7"); set(Role::onSurfaceVariant, "#c0c7cd");
        set(Role::surfaceContainerLow, "#181c1f"); set(Role::surfaceContainer, "#1c2023");
        set(Role::surfaceContainerHigh, "#262b2e"); set(Role::surfaceContainerHighest, "#313539");
        set(Role::outline, "#8b9297"); set(Role::outlineVariant, "#41484d"); set(Role::error, "#ffb4ab");
        set(Role::inverseSurface, "#dfe3e7"); set(Role::inverseOnSurface, "#2c3134");
        set(Role::inversePrimary, "#1c6586");
    }
    return c;
}

void set(ThemeColors& c, Role r, const char* hex) { c[static_cast<size_t>(r)] = QColor(QLatin1String(hex)); }

} // namespace

ThemeColors lightColors() {
    ThemeColors c = scheme(false);
    set(c, Role::primary, "#0681AE");
    set(c, Role::onPrimary, "#FFFFFF");
    set(c, Role::surface, "#FFFFFF");
    set(c, Role::onSurface, "#0D1D23");
    set(c, Role::error, "#B4382A");
    set(c, Role::background, "#F4F9FB");
    set(c, Role::good, "#0F7A4D");
    set(c, Role::bad, "#B4382A");
    set(c, Role::warn, "#8A5A00");
    return c;
}

ThemeColors darkColors() {
    ThemeColors c = scheme(true);
    set(c, Role::primary, "#099FD5");
    set(c, Role::error, "#E5806F");
    set(c, Role::background, "#0B1418");
    set(c, Role::good, "#4ADE9A");
    set(c, Role::bad, "#FF8A7A");
    set(c, Role::warn, "#F2B84B");
    return c;
}

} // namespace corvanel::shell
