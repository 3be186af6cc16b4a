// Grouping rows by equal keys, against a plain map, at row counts around the bits the table packs.
#include "audit/equal_keys.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvanel::audit {
namespace {

TEST(EqualKeys, FirstRowsAndGroupsMatchAMap) {
    for (uint32_t n : {1u, 2u, 1023u, 1024u, 1025u, 20'000u}) {
        KeyColumn keys(n);
        std::vector<std::string> texts(n);
        for (uint32_t r = 0; r < n; ++r) {
            // Every seventh key is empty; the others repeat with varying counts, some prefixes of others.
            if (r % 7 != 3) texts[r] = "key" + std::to_string((r * 37) % (n / 3 + 1)) + std::string(r % 3, 'x');
            keys.append(texts[r]);
            keys.endRow();
        }
        std::map<std::string, uint32_t> firstSeen;
        std::vector<uint32_t> expectedFirst(n, kNoRow);
        std::map<uint32_t, std::vector<uint32_t>> rowsOf;  // by first row, so in the order of groups
        for (uint32_t r = 0; r < n; ++r) {
            if (texts[r].empty()) continue;
            expectedFirst[r] = firstSeen.try_emplace(texts[r], r).first->second;
            rowsOf[expectedFirst[r]].push_back(r);
        }
        EXPECT_EQ(firstRowOfEqualKey(keys), expectedFirst) << n;

        const RowGroups groups = groupEqualKeys(keys, 2);
        std::vector<std::vector<uint32_t>> expectedGroups, actualGroups;
        std::vector<uint32_t> expectedGroupOf(n, kNoRow);
        for (const auto& [first, rows] : rowsOf) {
            if (rows.size() < 2) continue;
            for (uint32_t r : rows) expectedGroupOf[r] = static_cast<uint32_t>(expectedGroups.size());
            expectedGroups.push_back(rows);
        }
        for (size_t g = 0; g < groups.size(); ++g)
            actualGroups.emplace_back(groups.group(g).begin(), groups.group(g).end());
        EXPECT_EQ(actualGroups, expectedGroups) << n;
        EXPECT_EQ(groups.groupOf, expectedGroupOf) << n;
    }
}

} // namespace
} // namespace corvanel::audit
