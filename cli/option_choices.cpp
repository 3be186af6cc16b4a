/*
 * Pairs each option name with its allowed values in one table; the language codes are taken from
 * the l10n list, the other values are written out here.
 */
#include "option_choices.hpp"

#include "l10n/languages.hpp"

namespace corvanel::cli {

const std::vector<std::pair<std::string, std::vector<std::string>>>& optionChoices() {
    // Built on the first call and shared by all later ones, so references into it stay valid.
    static const auto choices = [] {
        std::vector<std::string> languages;
        for (const auto& o : l10n::languageOptions()) languages.emplace_back(o.code);
        return std::vector<std::pair<std::string, std::vector<std::string>>>{
            {"--lang", languages},
            {"--format", {"json", "ndjson"}},
            {"--fail-on", {"high", "medium", "low"}},
            {"--encoding", {"utf-8", "utf-16", "latin1", "cp1252"}},
        };
    }();
    return choices;
}

} // namespace corvanel::cli
