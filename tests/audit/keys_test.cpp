/*
 * Pins the exact keys built from identifiers, addresses and names, and which emails count as
 * personal. Spellings that should match are compared key to key, while literal results fix the
 * details, such as blanks left behind. The variants ending in To write into the caller's buffer
 * and must replace what it held.
 */
#include "audit/audit.hpp"

#include <gtest/gtest.h>

namespace corvanel::audit {
namespace {

TEST(Keys, IdentifierAddressAndNameForms) {
    EXPECT_EQ(identifierKey("TX-1234"), identifierKey("tx 1234"));
    EXPECT_EQ(identifierKey("A-1"), "a1");
    EXPECT_EQ(addressKey("5 Hill Road Leeds"), addressKey("5 Hill Rd. Leeds"));
    EXPECT_EQ(addressKey("5 Hill Road"), addressKey("5 Hill Street"));
    // Only the word Road goes; the blanks on both sides of it stay, which gives the double blank.
    EXPECT_EQ(addressKey("5 Hill Road Leeds"), "5 hill  leeds");
    EXPECT_EQ(addressKey("St Road"), " ");
    EXPECT_EQ(addressKey("Stratford Rdx"), "stratford rdx");
    EXPECT_EQ(nameKey("Acme Trading Ltd"), nameKey("The Acme Trading Company"));
    // Both bytes of the umlaut together become one blank, the company words go and the ends are
    // trimmed.
    EXPECT_EQ(nameKey("  M\xC3\xBCller & Co.  GmbH"), "m ller");
    EXPECT_EQ(nameKey("The Co."), "");
}

TEST(Keys, KeysWrittenIntoOneBufferDoNotCarryTheLastOne) {
    // Street words are dropped in place, at the start, the end and side by side; the buffer holds a
    // longer key from the previous cell each time.
    const std::pair<std::string, std::string> addresses[] = {
        {"Road 5 Hill", " 5 hill"},  {"5 Hill Rd", "5 hill "},         {"1 st rd road 2", "1    2"},
        {"Road", ""},                {"Stroad Rd-Street", "stroad  "}, {"\xC3\x89tienne St 3", "tienne  3"},
        {"", ""},                    {"!!", ""},
    };
    std::string key;
    for (const auto& [cell, expected] : addresses) {
        // Refilled before each cell, so a function that appended instead of replacing would fail
        // here.
        key = "a stale key that is longer than every address here";
        addressKeyTo(cell, key);
        EXPECT_EQ(key, expected) << cell;
        EXPECT_EQ(addressKey(cell), expected) << cell;
    }
    key = "longer stale text";
    identifierKeyTo("GB-12 \xE2\x84\xAA", key);  // KELVIN SIGN lower-cases to k
    EXPECT_EQ(key, "gb12k");
}

TEST(Keys, PersonalEmailNeedsTheProviderRightAfterTheAtSign) {
    struct Case {
        std::string email;
        bool personal;
    } cases[] = {
        {"someone@GMAIL.com", true},
        {"a@proton.me", true},
        {"x@notgmail.com", false},
        {"x@gmail", false},
        {"x@gmailx.com", false},
        {"x@corp.com@live.com", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasPersonalEmailDomain(c.email), c.personal) << c.email;
}

} // namespace
} // namespace corvanel::audit
