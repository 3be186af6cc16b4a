// The 17 interface languages and the lookup of one by code.
#pragma once
#include <span>
#include <string_view>

namespace corvanel::l10n {

struct LanguageOption {
    std::string_view code;        // ISO 639-1; also the catalog's file name and the stored value
    std::string_view nativeName;  // shown in the language menu as written, never translated
    bool rightToLeft = false;     // the interface is laid out right to left for this language
};

// All 17 languages in menu order; English first. Static storage, never changes.
std::span<const LanguageOption> languageOptions();

// The first option whose code equals `code` exactly (case-sensitive); English for anything else,
// so "EN" or "xx" resolve to English as a fallback, not as a match.
const LanguageOption& findOption(std::string_view code);

} // namespace corvanel::l10n
