#include "audit/equal_keys.hpp"

#include <algorithm>
#include <array>
#include <functional>

namespace corvanel::audit {

std::vector<uint32_t> firstRowOfEqualKey(const KeyColumn& keys) {
    const auto n = static_cast<uint32_t>(keys.rows());
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n)) capacity *= 2;
    const size_t mask = capacity - 1;
    // Open addressing over row numbers: each slot holds the first row of one key in its low rowBits
    // and, above them, more bits of the key's hash, so a probe that meets another key mostly rejects
    // it without reading that key (two cache misses in a table of 200,000 rows). An empty slot is
    // all ones, which no row number leaves in the low bits.
    int rowBits = 1;
    while (rowBits < 32 && (uint64_t{1} << rowBits) <= n) ++rowBits;
    const uint32_t rowMask = rowBits == 32 ? UINT32_MAX : (uint32_t{1} << rowBits) - 1;
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> slots(capacity, kEmpty);
    std::vector<uint32_t> first(n, kNoRow);
    auto hashOf = [&](uint32_t r) -> uint64_t { return std::hash<std::string_view>{}(keys.key(r)); };
    // The slot of a row a few rows ahead is fetched while this one is placed: the table is far larger
    // than the caches, and one miss per row would otherwise be waited for in turn.
    constexpr uint32_t kAhead = 8;
    std::array<uint64_t, kAhead> ahead{};
    for (uint32_t r = 0; r < std::min(n, kAhead); ++r) ahead[r] = hashOf(r);
    for (uint32_t r = 0; r < n; ++r) {
        const uint64_t hash = ahead[r % kAhead];
        if (r + kAhead < n) {
            const uint64_t next = hashOf(r + kAhead);
            ahead[r % kAhead] = next;
#if defined(__GNUC__)
            __builtin_prefetch(slots.data() + (next & mask));
#endif
        }
        const std::string_view key = keys.key(r);
        if (key.empty()) continue;
        const uint32_t tag = static_cast<uint32_t>(hash >> 32) & ~rowMask;
        size_t at = hash & mask;
        for (;; at = (at + 1) & mask) {
            const uint32_t slot = slots[at];
            if (slot == kEmpty) {
                slots[at] = tag | r;
                first[r] = r;
                break;
            }
            if ((slot & ~rowMask) == tag && keys.key(slot & rowMask) == key) {
                first[r] = slot & rowMask;
                break;
            }
        }
    }
    return first;
}

RowGroups groupEqualKeys(const KeyColumn& keys, uint32_t minRows) {
    const auto n = static_cast<uint32_t>(keys.rows());
    const std::vector<uint32_t> firstOf = firstRowOfEqualKey(keys);
    RowGroups groups;
    // groupOf first counts the rows of each first row's key, then (row by row, a first row before
    // the rows that share its key) becomes the group: no separate count array.
    std::vector<uint32_t>& groupOf = groups.groupOf;
    groupOf.assign(n, 0);
    for (uint32_t r = 0; r < n; ++r)
        if (firstOf[r] != kNoRow) ++groupOf[firstOf[r]];

    groups.start.push_back(0);
    for (uint32_t r = 0; r < n; ++r) {
        if (firstOf[r] == kNoRow) {
            groupOf[r] = kNoRow;
        } else if (firstOf[r] == r) {
            const uint32_t count = groupOf[r];
            if (count < minRows) {
                groupOf[r] = kNoRow;
                continue;
            }
            groupOf[r] = static_cast<uint32_t>(groups.start.size() - 1);
            groups.start.push_back(groups.start.back() + count);
        } else {
            groupOf[r] = groupOf[firstOf[r]];
        }
    }
    groups.rows.resize(groups.start.back());
    std::vector<uint32_t> fill(groups.start.begin(), groups.start.end() - 1);
    for (uint32_t r = 0; r < n; ++r)
        if (groupOf[r] != kNoRow) groups.rows[fill[groupOf[r]]++] = r;
    return groups;
}

} // namespace corvanel::audit
