#include "l10n/system_language.hpp"

#include "l10n/languages.hpp"

#include <string_view>

namespace corvanel::l10n {
namespace {

// Deprecated two-letter codes with their preferred values in the IANA Language Subtag Registry. The
// deprecated three-letter codes all map to languages outside our list, so replacing them could never
// change the outcome and they are not listed.
constexpr std::pair<std::string_view, std::string_view> kDeprecated[] = {
    {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
};

// The language subtag: everything before the first separator of a BCP 47 tag ("-") or a POSIX locale
// name ("_", ".", "@"), in lower case (subtags are case-insensitive).
std::string languageSubtag(std::string_view tag) {
    const size_t end = tag.find_first_of("-_.@");
    std::string language(tag.substr(0, end));
    for (char& c : language)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [old, preferred] : kDeprecated)
        if (language == old) return std::string(preferred);
    return language;
}

} // namespace

std::string systemLanguage(const std::vector<std::string>& localeTags) {
    for (const auto& tag : localeTags) {
        const std::string language = languageSubtag(tag);
        for (const auto& option : languageOptions())
            if (option.code == language) return language;
    }
    return "en";
}

} // namespace corvanel::l10n
