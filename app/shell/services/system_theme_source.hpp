// Internal: the platform's light/dark source behind SystemTheme.
#pragma once
#include "shell/services/system_theme.hpp"

#include <memory>

namespace corvanel {

class SystemThemeSource {
public:
    explicit SystemThemeSource(SystemTheme& theme) : theme_(theme) {}
    virtual ~SystemThemeSource() = default;

protected:
    // Reports the platform's current setting (on the theme's thread).
    void report(bool dark) { theme_.setFromPlatform(dark); }

private:
    SystemTheme& theme_;
};

// The source for this platform, or nothing where the application palette is the only source.
// Defined in exactly one of system_theme_portal.cpp, system_theme_win.cpp, system_theme_none.cpp.
std::unique_ptr<SystemThemeSource> makePlatformThemeSource(SystemTheme& theme);

} // namespace corvanel
