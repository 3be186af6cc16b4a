/*
 * Supplies no platform source, leaving the application palette to decide the theme.
 */
#include "shell/services/system_theme_source.hpp"

namespace corvanel {

std::unique_ptr<SystemThemeSource> makePlatformThemeSource(SystemTheme&) { return nullptr; }

} // namespace corvanel
