// Display texts: every English text the screens show passes through the installed translator.
#pragma once
#include <QCoreApplication>
#include <QString>

#include <string>
#include <string_view>

namespace corvanel::screens {

inline QString translated(std::string_view english) {
    const std::string text(english);
    return QCoreApplication::translate("corvanel", text.c_str());
}

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace corvanel::screens
