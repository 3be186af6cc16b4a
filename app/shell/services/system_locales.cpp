/*
 * Reads the system locale, which QLocale::setDefault() leaves unchanged.
 */
#include "shell/services/system_locales.hpp"

#include <QLocale>

namespace corvanel {

QStringList systemLocales() { return QLocale::system().uiLanguages(); }

} // namespace corvanel
