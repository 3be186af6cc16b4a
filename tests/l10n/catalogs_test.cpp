// The shipped catalogs against the program's display texts, and the display texts against the core.
#include "audit/audit.hpp"
#include "audit/texts.hpp"
#include "l10n/catalog.hpp"
#include "l10n/display_texts.hpp"
#include "l10n/languages.hpp"
#include "mapping/mapping.hpp"
#include "review/review_texts.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace corvanel::l10n {
namespace {

std::string readAsset(std::string_view code) {
    std::ifstream in(std::string(CORVANEL_ASSETS) + "/l10n/" + std::string(code) + ".json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every "{name}" with a name of ASCII letters.
std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> found;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t end = open + 1;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        if (end > open + 1 && end < text.size() && text[end] == '}') found.insert(text.substr(open, end - open + 1));
    }
    return found;
}

class ShippedCatalog : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ShippedCatalog, TranslatesEveryDisplayTextAndNothingElse) {
    const std::string code(GetParam());
    const std::string text = readAsset(code);
    ASSERT_FALSE(text.empty()) << "assets/l10n/" << code << ".json is missing";
    const auto json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << code << ": not valid JSON";
    ASSERT_TRUE(json.is_object()) << code;

    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(isDisplayText(key)) << code << ": not a display text: " << key;
        ASSERT_TRUE(value.is_string()) << code << ": " << key;
        const auto translation = value.get<std::string>();
        EXPECT_FALSE(translation.empty()) << code << ": " << key;
        const auto wanted = placeholders(key);
        const auto got = placeholders(translation);
        for (const auto& p : wanted)
            EXPECT_TRUE(got.contains(p)) << code << ": " << p << " missing in the translation of " << key;
        for (const auto& p : got)
            EXPECT_TRUE(wanted.contains(p)) << code << ": " << p << " is not a placeholder of " << key;
    }
    for (const auto& t : displayTexts())
        EXPECT_TRUE(json.contains(t.english)) << code << ": no translation of " << t.english;

    const auto catalog = parseCatalog(text);  // what the program loads: nothing may be dropped
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->size(), displayTexts().size()) << code;
}

// One term per review status: every text that names a status uses the status's own translation.
TEST_P(ShippedCatalog, NamesEachReviewStatusWithOneTerm) {
    const auto catalog = parseCatalog(readAsset(GetParam()));
    ASSERT_TRUE(catalog);
    const auto get = [&](std::string_view english) {
        const auto found = catalog->find(english);
        return found == catalog->end() ? std::string() : found->second;
    };
    const std::string_view keys = "Keys: C Confirmed, N Not an issue, O Open; Space selects, Shift+arrows extend, Ctrl+A selects all.";
    const std::string_view dismissing = "{n} issues now Confirmed will become Not an issue.";
    const struct {
        std::string_view status;
        std::vector<std::string_view> quotedIn;
    } cases[] = {
        {"Not an issue", {"Hide issues marked Not an issue", keys, dismissing}},
        {"Confirmed", {keys, dismissing}},
        {"Open", {keys}},
    };
    for (const auto& c : cases) {
        const std::string term = get(c.status);
        ASSERT_FALSE(term.empty()) << c.status;
        for (std::string_view text : c.quotedIn)
            EXPECT_NE(get(text).find(term), std::string::npos)
                << GetParam() << ": \"" << get(text) << "\" should name the status as \"" << term << "\"";
    }
}

TEST_P(ShippedCatalog, ReadsConsistently) {
    const auto catalog = parseCatalog(readAsset(GetParam()));
    ASSERT_TRUE(catalog);
    const auto get = [&](std::string_view english) {
        const auto found = catalog->find(english);
        return found == catalog->end() ? std::string() : found->second;
    };
    // The empty-results hint quotes the header button by its shown name.
    EXPECT_NE(get(text::kNoResultsHint).find(get(text::kSample)), std::string::npos)
        << GetParam() << ": the hint should quote \"" << get(text::kSample) << "\"";
    // A finding title with a count inside finds its "{n}" entry.
    EXPECT_NE(lookup(*catalog, "12 vendors share one bank account").find("12"), std::string::npos);
    EXPECT_NE(lookup(*catalog, "12 vendors share one bank account"), "12 vendors share one bank account");
    // Languages in a script of their own leave no text in plain English.
    if (GetParam() != "de" && GetParam() != "es" && GetParam() != "fr" && GetParam() != "id" &&
        GetParam() != "pt" && GetParam() != "sw" && GetParam() != "tr" && GetParam() != "vi") {
        for (const auto& [english, translation] : *catalog) {
            // A separator such as ", " has no words to translate; some of these scripts keep it.
            if (std::none_of(english.begin(), english.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                continue;
            EXPECT_TRUE(std::any_of(translation.begin(), translation.end(), [](char c) { return c & 0x80; }))
                << GetParam() << ": " << english << " -> " << translation;
        }
    }
}

std::vector<std::string_view> translatedCodes() {
    std::vector<std::string_view> codes;
    for (const auto& o : languageOptions())
        if (o.code != "en") codes.push_back(o.code);
    return codes;
}

INSTANTIATE_TEST_SUITE_P(Catalogs, ShippedCatalog, ::testing::ValuesIn(translatedCodes()),
                         [](const auto& info) { return std::string(info.param); });

TEST(Catalogs, EnglishHasNoFileAndTheOthersAllDo) {
    EXPECT_EQ(translatedCodes().size(), 16u);
    std::ifstream english(std::string(CORVANEL_ASSETS) + "/l10n/en.json");
    EXPECT_FALSE(english.good());
}

TEST(DisplayTexts, AreUnique) {
    std::set<std::string_view> seen;
    for (const auto& t : displayTexts()) EXPECT_TRUE(seen.insert(t.english).second) << t.english;
}

// Every template a result's texts are rendered from is translated through the catalogs.
TEST(DisplayTexts, CoverTheResultTemplates) {
    for (const auto& t : audit::textTemplates()) EXPECT_TRUE(isDisplayText(t.english)) << t.english;
}

// The core writes its texts itself; each one it shows through translate must be in the list.
TEST(DisplayTexts, CoverTheDescriptor) {
    const ToolDescriptor& d = toolDescriptor();
    std::vector<std::string> texts = {d.tagline, d.description, d.runLabel};
    for (const auto& input : d.inputs) {
        texts.push_back(input.label);
        texts.push_back(input.hint);
    }
    for (const auto& field : d.fields) texts.push_back(field.label);
    for (const auto& t : texts) EXPECT_TRUE(isDisplayText(t)) << t;
    // Shown as written in every language.
    EXPECT_FALSE(isDisplayText(d.title));
    EXPECT_FALSE(isDisplayText(d.resultsLabel));
}

TEST(DisplayTexts, CoverWhatAnAuditShows) {
    // The samples plus one vendor pair sharing an e-mail, so that every shared-identifier title occurs.
    TableMap tables;
    std::string vendors(vendorSampleCsv());
    vendors += "\nV-007,North Ltd,TX-70001,GB11AAAA1111222233334444,7 North Way Hull,555-0170,ap@north.example"
               "\nV-008,South Ltd,TX-80001,GB22BBBB1111222233334444,8 South Way Hull,555-0180,ap@north.example";
    tables.set("vendors", testing::table(vendors));
    tables.set("staff", testing::table(std::string(staffSampleCsv())));
    ColumnChoices choices;
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);

    std::set<std::string> phases;
    const AuditResult r =
        audit::analyzeVendors(tables, choices, [&](std::string_view phase, double) { phases.emplace(phase); });

    EXPECT_EQ(phases.size(), 3u);
    for (const auto& p : phases) EXPECT_TRUE(isDisplayText(p)) << "progress phase " << p;
    for (const auto& m : r.metrics) EXPECT_TRUE(isDisplayText(m.label)) << m.label;
    for (const auto& t : r.tables) {
        EXPECT_TRUE(isDisplayText(t.title)) << t.title;
        for (const auto& c : t.columns) EXPECT_TRUE(isDisplayText(c)) << c;
    }
    std::set<std::string> titles;
    for (const auto& f : r.findings) {
        // Employee-match titles begin with the vendor's own label: data, which no catalog can hold.
        if (f.title.ends_with(" matches an employee")) continue;
        titles.insert(isDisplayText(f.title) ? f.title : numberKey(f.title).value_or(f.title));
    }
    for (const auto& t : titles) EXPECT_TRUE(isDisplayText(t)) << "finding title " << t;
    EXPECT_EQ(titles.size(), 6u);  // five shared-identifier titles and the duplicate title
}

// The Review page words its statuses, chips and lines from these templates.
TEST(DisplayTexts, CoverTheReviewTexts) {
    for (const audit::Template& t : review::reviewTemplates()) EXPECT_TRUE(isDisplayText(t.english)) << t.english;
}

// Past the cap on duplicate findings the last detail counts the rest; the results view translates it.
TEST(DisplayTexts, CoverTheCountOfUnlistedLookalikePairs) {
    std::string vendors = "id,name";
    for (int i = 0; i < 460; ++i) vendors += "\nV-" + std::to_string(i) + ",Acme Trading";  // 105,570 pairs
    TableMap tables;
    tables.set("vendors", testing::table(vendors));
    ColumnChoices choices;
    choices.set("name", "name");
    const AuditResult r = audit::analyzeVendors(tables, choices);
    ASSERT_GT(r.findings.size(), audit::kMaxLookalikeFindings);
    const std::string& detail = r.findings.back().detail;
    EXPECT_TRUE(isDisplayText(numberKey(detail).value_or(detail))) << detail;
}

} // namespace
} // namespace corvanel::l10n
