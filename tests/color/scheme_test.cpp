/*
 * Pins the generated colours of one seed to a recorded file and checks the role table that such
 * comparisons depend on. The table pairs a name with a pointer to a Scheme field, and the tests
 * here reach the fields only through it. A field left out of the table would therefore go
 * uncompared, which the table's own test rules out by size.
 */
#include "color_json.hpp"
#include "shell/color/scheme.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvanel::color {
namespace {

using testing::argbFromHex;
using testing::hexFromArgb;

// The reference library's tonal-spot roles for the app's seed, recorded once, so this check runs
// without node.
TEST(TonalSpot, SeedSchemesMatchTheRecordedReference) {
    const auto golden = testing::readJson(CORVANEL_COLOR_GOLDEN);
    const Argb seed = argbFromHex(golden["seed"]);
    for (const bool dark : {false, true}) {
        const auto& expected = golden[dark ? "dark" : "light"];
        const Scheme scheme = tonalSpotScheme(seed, dark);
        for (const SchemeRole& role : schemeRoles()) {
            const std::string name(role.name);
            // The name is asserted before the lookup because indexing a const JSON object with a
            // missing key is undefined.
            ASSERT_TRUE(expected.contains(name)) << name;
            EXPECT_EQ(hexFromArgb(scheme.*role.field), expected[name].get<std::string>())
                << (dark ? "dark " : "light ") << name;
        }
    }
}

TEST(TonalSpot, RoleTableNamesEveryFieldOnce) {
    std::set<std::string_view> names;
    std::set<const Argb*> fields;
    // The object only supplies addresses: two rows pointing at the same field give the same
    // address, and the second insert fails.
    const Scheme scheme{};
    for (const SchemeRole& role : schemeRoles()) {
        EXPECT_TRUE(names.insert(role.name).second) << role.name;
        EXPECT_TRUE(fields.insert(&(scheme.*role.field)).second) << role.name;
    }
    // With distinct fields already proved, their sizes must add up to the whole struct. One Argb
    // field missing from the table would leave the left side one sizeof(Argb) short.
    EXPECT_EQ(fields.size() * sizeof(Argb), sizeof(Scheme));
}

TEST(TonalSpot, SeedAlphaIsIgnoredAndResultsAreOpaque) {
    const Scheme opaque = tonalSpotScheme(0xFF6750A4, false);
    const Scheme translucent = tonalSpotScheme(0x206750A4, false);
    for (const SchemeRole& role : schemeRoles()) {
        EXPECT_EQ(opaque.*role.field, translucent.*role.field) << role.name;
        EXPECT_EQ((opaque.*role.field) >> 24, 0xFFu) << role.name;
    }
}

} // namespace
} // namespace corvanel::color
