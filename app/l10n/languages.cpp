/*
 * Holds the fixed table of interface languages and resolves a code to one of its rows, so callers
 * get a reference that stays valid and never have to handle a missing language.
 */
#include "l10n/languages.hpp"

namespace corvanel::l10n {
namespace {

// English has to stay the first row, because findOption falls back to index 0.
constexpr LanguageOption kOptions[] = {
    {"en", "English", false},
    {"ar", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629", true},   // العربية
    {"bn", "\u09ac\u09be\u0982\u09b2\u09be", false},                // বাংলা
    {"de", "Deutsch", false},
    {"es", "Espa\u00f1ol", false},
    {"fr", "Fran\u00e7ais", false},
    {"hi", "\u0939\u093f\u0928\u094d\u0926\u0940", false},          // हिन्दी
    {"id", "Bahasa Indonesia", false},
    {"ja", "\u65e5\u672c\u8a9e", false},                            // 日本語
    {"ko", "\ud55c\uad6d\uc5b4", false},                            // 한국어
    {"pt", "Portugu\u00eas", false},
    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", false},    // Русский
    {"sw", "Kiswahili", false},
    {"tr", "T\u00fcrk\u00e7e", false},
    {"ur", "\u0627\u0631\u062f\u0648", true},                       // اردو
    {"vi", "Ti\u1ebfng Vi\u1ec7t", false},
    {"zh", "\u4e2d\u6587", false},                                  // 中文
};

} // namespace

std::span<const LanguageOption> languageOptions() { return kOptions; }

const LanguageOption& findOption(std::string_view code) {
    for (const auto& option : kOptions)
        if (option.code == code) return option;
    // No part of a tag is tried on its own: "pt-BR" equals no row and ends here as English, not as
    // "pt".
    return kOptions[0];
}

} // namespace corvanel::l10n
