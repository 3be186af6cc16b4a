// Display texts: every English text the screens show passes through the shared translation lookup.
#pragma once
#include "l10n/localisation.hpp"

#include <QString>

#include <string>
#include <string_view>

namespace corvanel::screens {

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString translated(std::string_view english) { return qstr(l10n::translate(english)); }

} // namespace corvanel::screens
