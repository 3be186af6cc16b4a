// One language's numbers, dates and wording for outputs.
#include "l10n/bundled_catalogs.hpp"
#include "l10n/language.hpp"

#include <gtest/gtest.h>

namespace corvanel::l10n {
namespace {

using namespace std::chrono;

TEST(NumberFormat, FollowsEachLanguageWithLatinDigits) {
    struct Case {
        std::string_view code, large, small, percent, date;
    } cases[] = {
        {"en", "200,000", "2,000", "33%", "March 7, 2025"},
        {"de", "200.000", "2.000", "33\u00A0%", "7. M\u00E4rz 2025"},
        {"es", "200.000", "2000", "33\u00A0%", "7 de marzo de 2025"},  // four digits stay ungrouped
        {"fr", "200\u202F000", "2\u202F000", "33\u00A0%", "7 mars 2025"},
        {"tr", "200.000", "2.000", "%33", "7 Mart 2025"},
        {"hi", "2,00,000", "2,000", "33%", "7 \u092E\u093E\u0930\u094D\u091A 2025"},  // lakh grouping
        {"bn", "2,00,000", "2,000", "33%", "7 \u09AE\u09BE\u09B0\u09CD\u099A, 2025"},  // not Bengali digits
        {"ar", "200,000", "2,000", "33\u200E%\u200E", "7 \u0645\u0627\u0631\u0633 2025"},  // not Arabic-Indic digits
        {"ja", "200,000", "2,000", "33%", "2025\u5E743\u67087\u65E5"},
        {"xx", "200,000", "2,000", "33%", "March 7, 2025"},  // unknown codes format as English
    };
    for (const auto& c : cases) {
        const NumberFormat f(c.code);
        EXPECT_EQ(f.count(200000), c.large) << c.code;
        EXPECT_EQ(f.count(2000), c.small) << c.code;
        EXPECT_EQ(f.count(200000, false), "200000") << c.code;
        EXPECT_EQ(f.percent(33), c.percent) << c.code;
        EXPECT_EQ(f.date(year{2025} / month{3} / day{7}), c.date) << c.code;
    }
    // Counts past 32 bits, and the first and last day of a year in a zone-independent way.
    EXPECT_EQ(NumberFormat("de").count(5'000'000'000), "5.000.000.000");
    EXPECT_EQ(NumberFormat("de").date(year{1999} / month{12} / day{31}), "31. Dezember 1999");
    EXPECT_EQ(NumberFormat("de").date(year{2026} / month{1} / day{1}), "1. Januar 2026");
}

TEST(Language, ReadsTheShippedCatalogCompiledIn) {
    EXPECT_FALSE(bundledCatalog("en"));
    EXPECT_TRUE(bundledCatalog("ar"));
    const Language de("de");
    EXPECT_FALSE(de.english());
    EXPECT_EQ(de.wording("Details"), "Details");
    EXPECT_EQ(de.wording("Vendors with issues"), de.text("Vendors with issues"));
    EXPECT_NE(de.wording("Vendors with issues"), "Vendors with issues");
    EXPECT_EQ(de.wording("not a display text"), "not a display text");
    EXPECT_TRUE(Language("ur").rightToLeft());
    const Language en("EN");  // codes are exact: English, with no catalog
    EXPECT_TRUE(en.english());
    EXPECT_EQ(en.text("Vendors with issues"), "Vendors with issues");
    const Language own("de", Catalog{{"{n} rows", "{n} Zeilen"}});
    EXPECT_EQ(own.text("{n} rows", {{"n", own.numbers().count(200000)}}), "200.000 Zeilen");
}

} // namespace
} // namespace corvanel::l10n
