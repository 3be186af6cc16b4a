// The operating system's preferred user-interface languages.
#pragma once
#include <QStringList>

namespace corvanel {

// BCP 47 tags in the user's order of preference (e.g. "fr-CA", "fr", "en-US"); empty when the
// system gives none.
QStringList systemLocales();

} // namespace corvanel
