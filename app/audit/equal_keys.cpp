#include "audit/equal_keys.hpp"

#include <functional>

namespace corvanel::audit {

std::vector<uint32_t> firstRowOfEqualKey(const KeyColumn& keys) {
    const auto n = static_cast<uint32_t>(keys.rows());
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n)) capacity *= 2;
    const size_t mask = capacity - 1;
    // Open addressing over row numbers: each slot holds the first row of one key and 32 more bits
    // of its hash, so a probe that meets another key mostly rejects it without reading that key
    // (two cache misses in a table of 200,000 rows).
    struct Slot {
        uint32_t row = kNoRow;
        uint32_t tag = 0;
    };
    std::vector<Slot> slots(capacity);
    std::vector<uint32_t> first(n, kNoRow);
    for (uint32_t r = 0; r < n; ++r) {
        const std::string_view key = keys.key(r);
        if (key.empty()) continue;
        const uint64_t hash = std::hash<std::string_view>{}(key);
        const auto tag = static_cast<uint32_t>(hash >> 32);
        size_t at = hash & mask;
        while (slots[at].row != kNoRow && (slots[at].tag != tag || keys.key(slots[at].row) != key)) at = (at + 1) & mask;
        if (slots[at].row == kNoRow) slots[at] = {r, tag};
        first[r] = slots[at].row;
    }
    return first;
}

RowGroups groupEqualKeys(const KeyColumn& keys, uint32_t minRows) {
    const auto n = static_cast<uint32_t>(keys.rows());
    const std::vector<uint32_t> firstOf = firstRowOfEqualKey(keys);
    std::vector<uint32_t> count(n, 0);  // per first row
    for (uint32_t r = 0; r < n; ++r)
        if (firstOf[r] != kNoRow) ++count[firstOf[r]];

    RowGroups groups;
    groups.groupOf.assign(n, kNoRow);
    groups.start.push_back(0);
    for (uint32_t r = 0; r < n; ++r) {
        if (firstOf[r] == kNoRow) continue;
        if (firstOf[r] == r) {
            if (count[r] < minRows) continue;
            groups.groupOf[r] = static_cast<uint32_t>(groups.start.size() - 1);
            groups.start.push_back(groups.start.back() + count[r]);
        } else {
            groups.groupOf[r] = groups.groupOf[firstOf[r]];
        }
    }
    groups.rows.resize(groups.start.back());
    std::vector<uint32_t> fill(groups.start.begin(), groups.start.end() - 1);
    for (uint32_t r = 0; r < n; ++r)
        if (groups.groupOf[r] != kNoRow) groups.rows[fill[groups.groupOf[r]]++] = r;
    return groups;
}

} // namespace corvanel::audit
