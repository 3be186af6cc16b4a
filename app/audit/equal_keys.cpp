#include "audit/equal_keys.hpp"

#include <functional>

namespace corvanel::audit {

std::vector<uint32_t> firstRowOfEqualKey(const KeyColumn& keys) {
    const auto n = static_cast<uint32_t>(keys.rows());
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n)) capacity *= 2;
    const size_t mask = capacity - 1;
    // Open addressing over row numbers: each slot holds the first row of one key.
    std::vector<uint32_t> slots(capacity, kNoRow);
    std::vector<uint32_t> first(n, kNoRow);
    for (uint32_t r = 0; r < n; ++r) {
        const std::string_view key = keys.key(r);
        if (key.empty()) continue;
        size_t at = std::hash<std::string_view>{}(key) & mask;
        while (slots[at] != kNoRow && keys.key(slots[at]) != key) at = (at + 1) & mask;
        if (slots[at] == kNoRow) slots[at] = r;
        first[r] = slots[at];
    }
    return first;
}

} // namespace corvanel::audit
