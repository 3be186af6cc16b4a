/*
 * Pins the exact output of thousands grouping, placeholder filling and the stable hash. The first
 * two are compared as text. The hash tests feed their parts one by one through hashOf, mostly
 * against fixed constants, so a change to the algorithm or to how parts are kept apart fails here.
 */
#include "text/format.hpp"
#include "text/stable_hash.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace corvanel::text {
namespace {

TEST(GroupThousands, CommasEveryThreeDigitsFromTheRight) {
    const std::pair<uint64_t, std::string_view> cases[] = {
        {0, "0"},         {999, "999"},         {1000, "1,000"},
        {9980, "9,980"},  {100000, "100,000"},  {1234567, "1,234,567"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& [n, shown] : cases) EXPECT_EQ(groupThousands(n), shown) << n;
}

TEST(FillPlaceholders, OneScanLeavesUnknownAndStrayBracesAsWritten) {
    struct Case {
        std::string_view tpl, out;
    } cases[] = {
        {"{n} vendors share one {what}", "12 vendors share one tax ID"},
        {"{vendor} \u2248 {other}", "{n} \u2248 {other}"},  // an inserted "{n}" is not filled again
        {"{missing} and {n}", "{missing} and 12"},
        {"a { b {n}", "a { b 12"},
        {"{n", "{n"},
        {"}{n}{", "}12{"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The text already in out must survive, which shows that the function appends. Names
        // without a value, such as other and missing, keep their braces.
        std::string out = "> ";
        fillPlaceholders(out, c.tpl, {{"n", "12"}, {"what", "tax ID"}, {"vendor", "{n}"}});
        EXPECT_EQ(out, "> " + std::string(c.out)) << c.tpl;
    }
}

// Feeds the parts in order; an empty list returns the hash's starting value.
uint64_t hashOf(std::initializer_list<std::string_view> parts) {
    StableHash h;
    for (auto p : parts) h.part(p);
    return h.value();
}

// These values are in users' files (review fingerprints, ndjson finding ids and baselines): they
// must never change.
TEST(StableHash, ValuesArePinned) {
    EXPECT_EQ(hashOf({}), 0xcbf29ce484222325ull);
    // One empty part differs from no parts: even an empty part changes the hash.
    EXPECT_EQ(hashOf({""}), 0x07fc2907b4bd3f10ull);
    EXPECT_EQ(hashOf({"V-1", "shared-tax", ""}), 0xc4052b8426490361ull);
    EXPECT_EQ(hashOf({"shared-tax", "V-1", "V-2", "\x1e", "de123456789"}), 0x47b21dfb24f0cc46ull);
    EXPECT_EQ(hashOf({"M\u00fcller GmbH"}), 0xab6ddfacf15dae70ull);
}

TEST(StableHash, PartsCannotRunIntoEachOther) {
    EXPECT_EQ(hashOf({"ab", "c"}), 0x14d496aa06143d86ull);
    EXPECT_EQ(hashOf({"a", "bc"}), 0xb333bab21b93fc70ull);
    // Both lists have two parts that join to "ab", so only the place of the boundary tells them
    // apart.
    EXPECT_NE(hashOf({"ab", ""}), hashOf({"a", "b"}));
}

} // namespace
} // namespace corvanel::text
