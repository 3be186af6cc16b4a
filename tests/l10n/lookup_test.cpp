/*
 * Checks translation lookup, catalog parsing and the language list with tables of inputs and
 * expected results. A lookup uses the exact key or, when no parameters are given, the key with its
 * first number replaced by {n}; failing both, it shows the text itself. Parameters are filled into
 * whichever text results. The tests share only a constant catalog, so their order does not matter.
 */
#include "l10n/catalog.hpp"
#include "l10n/languages.hpp"
#include "l10n/lookup.hpp"

#include <gtest/gtest.h>

namespace corvanel::l10n {
namespace {

const Catalog& germanCatalog() {
    // Some entries are shaped for one rule: {n} or {cur} repeated in the translation shows that
    // every occurrence is filled, and the literal 7 shows that a second number stays part of the
    // key.
    static const Catalog catalog = {
        {"Findings", "Befunde"},
        {"{n} vendors share one bank account", "{n} Lieferanten mit demselben Bankkonto ({n})"},
        {"Version {n} installed", "Version {n} installiert"},
        {"Total {n} of 7 rows", "Insgesamt {n} von 7 Zeilen"},
        {"Row {n}", "Zeile {n}"},
        {"Version {v} is ready (you have {cur}).", "Version {v} ist bereit (installiert: {cur}; {cur})."},
    };
    return catalog;
}

// Empty `params` lets the number fallback run; `what` only labels a failure.
struct LookupCase {
    const char* what;
    std::string text;
    Params params;
    std::string expected;
};

TEST(Lookup, CatalogHitsNumberFallbackAndParameters) {
    // For example, "1,234 vendors share one bank account" becomes the key "{n} vendors share one
    // bank account", and "1,234" goes back in at both places. "Total 3 of 8 rows" gives "Total {n}
    // of 8 rows", which is not a key, so the English stays. "Row 5" would reach "Row {n}", but its
    // unrelated parameter turns the fallback off.
    const LookupCase cases[] = {
        {"exact hit", "Findings", {}, "Befunde"},
        {"keys are case-sensitive", "findings", {}, "findings"},
        {"miss without a number shows English", "Search rows", {}, "Search rows"},
        {"count replaced by {n}, put back everywhere", "2 vendors share one bank account", {},
         "2 Lieferanten mit demselben Bankkonto (2)"},
        {"thousands separators stay as written", "1,234 vendors share one bank account", {},
         "1,234 Lieferanten mit demselben Bankkonto (1,234)"},
        {"a version is one number", "Version 1.0.3 installed", {}, "Version 1.0.3 installiert"},
        {"only the first number becomes {n}", "Total 3 of 7 rows", {}, "Insgesamt 3 von 7 Zeilen"},
        {"the second number must match literally", "Total 3 of 8 rows", {}, "Total 3 of 8 rows"},
        {"parameters skip the number fallback", "Row 5", {{"x", "y"}}, "Row 5"},
        {"English text gets its parameters when missed", "Rows {a} and {b}", {{"a", 1}, {"b", "two"}},
         "Rows 1 and two"},
        {"both parameters, a repeated one twice", "Version {v} is ready (you have {cur}).",
         {{"v", "1.0.4"}, {"cur", "1.0.3"}}, "Version 1.0.4 ist bereit (installiert: 1.0.3; 1.0.3)."},
        {"a placeholder without a parameter stays", "Version {v} is ready (you have {cur}).", {{"v", "2"}},
         "Version 2 ist bereit (installiert: {cur}; {cur})."},
        {"an inserted value is not searched again", "Version {v} is ready (you have {cur}).",
         {{"v", "{cur}"}, {"cur", "1.0.3"}}, "Version {cur} ist bereit (installiert: 1.0.3; 1.0.3)."},
        {"numbers as plain decimals", "{i} {neg} {d} {whole}", {{"i", 42}, {"neg", -7}, {"d", 2.5}, {"whole", 3.0}},
         "42 -7 2.5 3"},
        {"stray braces stay", "{ {x {} x}", {{"x", "1"}}, "{ {x {} x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(lookup(germanCatalog(), c.text, c.params), c.expected) << c.what;
}

TEST(Lookup, EnglishOnlyFillsParameters) {
    const Catalog english;
    // The fallback finds no entry either, and the text must come back with its 2, not with {n}.
    EXPECT_EQ(lookup(english, "2 vendors share one bank account"), "2 vendors share one bank account");
    EXPECT_EQ(lookup(english, "Row {n}", {{"n", 3}}), "Row 3");
    EXPECT_EQ(lookup(english, "Findings"), "Findings");
}

TEST(Lookup, NumberKeyReplacesTheFirstNumberRun) {
    // A run starts at a digit and goes on over digits, dots and commas. In "1,234.56, then" it
    // takes the comma after 56 but stops at the space; in "v1.0.3+9" it stops at the plus, and the
    // 9 stays.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"3 of 7", "{n} of 7"},
        {"no digits here", std::nullopt},
        {"", std::nullopt},
        {".5 and 6", ".{n} and 6"},               // a run starts at a digit
        {"1,234.56, then", "{n} then"},           // trailing separators belong to the run
        {"v1.0.3+9", "v{n}+9"},
        {"\xd9\xa3 Arabic-Indic digit", std::nullopt},  // only ASCII digits count
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(numberKey(text), expected) << text;
}

TEST(Catalog, KeepsOnlyNonEmptyStringMembers) {
    const auto catalog = parseCatalog(
        R"({"a": "A", "empty": "", "num": 1, "bool": true, "null": null, "arr": ["x"], "obj": {"k": "v"},
            "dup": "first", "dup": "last", "{n} rows": "{n} Zeilen"})");
    ASSERT_TRUE(catalog);
    // Members that are empty or not strings are dropped without rejecting the rest, and the last
    // value of a duplicate key stands.
    const Catalog expected = {{"a", "A"}, {"dup", "last"}, {"{n} rows", "{n} Zeilen"}};
    EXPECT_EQ(*catalog, expected);
}

TEST(Catalog, RejectsAnythingButAJsonObject) {
    // One syntax error rejects the whole text, so a trailing comma or a second document leaves no
    // partial catalog.
    const char* bad[] = {"", "[]", R"(["a", "b"])", "\"text\"", "42", "null", "{", R"({"a": "A",})",
                         "{\"a\": \"\xff\"}" /* invalid UTF-8 */, "{} {}"};
    for (const char* text : bad) EXPECT_FALSE(parseCatalog(text)) << text;
    // An object without members is still a valid catalog, distinct from a failed parse.
    EXPECT_TRUE(parseCatalog("{}"));
    EXPECT_EQ(catalogPath("de"), "assets/l10n/de.json");
}

TEST(Languages, ListAndFindOption) {
    const auto options = languageOptions();
    std::string codes;
    for (const auto& o : options) codes += std::string(o.code) + " ";
    // The order is checked as well: English leads because it is the fallback entry, and the other
    // codes follow alphabetically.
    EXPECT_EQ(codes, "en ar bn de es fr hi id ja ko pt ru sw tr ur vi zh ");
    for (const auto& o : options) EXPECT_EQ(o.rightToLeft, o.code == "ar" || o.code == "ur") << o.code;

    // Codes match exactly. "DE" and "de-DE" get the English entry, not the German one, so locale
    // tags have to be reduced to a listed code beforehand.
    const std::pair<const char*, const char*> cases[] = {
        {"de", "Deutsch"}, {"zh", "\u4e2d\u6587"}, {"ar", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
        {"xx", "English"}, {"EN", "English"},     {"DE", "English"}, {"", "English"}, {"de-DE", "English"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(findOption(code).nativeName, name) << code;
    // Comparing addresses shows that the fallback is the list's own first entry, not a copy.
    EXPECT_EQ(&findOption("EN"), &options[0]);
}

} // namespace
} // namespace corvanel::l10n
