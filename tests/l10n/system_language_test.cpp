#include "l10n/system_language.hpp"

#include <gtest/gtest.h>

namespace corvanel::l10n {
namespace {

TEST(SystemLanguage, FirstPreferredLocaleInTheList) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "en"},
        {{"nl-NL", "fr-CA"}, "fr"},
        {{"pt-BR"}, "pt"},
        {{"zh-Hant-TW"}, "zh"},
        {{"in-ID"}, "id"},                 // deprecated code for Indonesian
        {{"iw-IL", "ru-RU"}, "ru"},        // Hebrew is not offered; the next preference counts
        {{"es-419", "de"}, "es"},
        {{"de_DE.UTF-8"}, "de"},           // POSIX locale names
        {{"sw@latin"}, "sw"},
        {{"DE-de"}, "de"},                 // subtags are case-insensitive
        {{"", "C", "x-private", "*"}, "en"},
        {{"nl", "sv-SE"}, "en"},
        {{"ar-EG", "en-US"}, "ar"},
    };
    for (const auto& [tags, expected] : cases) {
        std::string shown;
        for (const auto& t : tags) shown += t + " ";
        EXPECT_EQ(systemLanguage(tags), expected) << shown;
    }
}

} // namespace
} // namespace corvanel::l10n
