#include "intake/data_table.hpp"

#include <functional>
#include <limits>
#include <string>

namespace corvanel::intake {

namespace {

// How often each base key of a named column has been met. Open addressing over the distinct
// bases; each slot keeps 32 bits of the hash, so a probe compares texts only when those agree.
class BaseKeyCounts {
public:
    BaseKeyCounts() : slots_(1024) {}

    // Counts one more `base`; a base met for the first time starts at 1 + `earlier`.
    uint32_t add(std::string_view base, uint32_t earlier) {
        Slot* slot = &find(base);
        if (slot->count == 0) {
            if (2 * (bases_.size() + 1) > slots_.size()) {
                grow();
                slot = &find(base);
            }
            slot->base = static_cast<uint32_t>(bases_.size());
            bases_.push_back(base);
            return slot->count = 1 + earlier;
        }
        return ++slot->count;
    }
    // Counts one more `base` if it has been met before; else gives 1 and remembers nothing.
    uint32_t addIfKnown(std::string_view base) {
        Slot& slot = find(base);
        return slot.count == 0 ? 1 : ++slot.count;
    }

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t base = 0;
        uint32_t count = 0;  // 0 for a free slot
    };

    // The slot of `base`, or the free slot where it would go.
    Slot& find(std::string_view base) {
        const size_t hash = std::hash<std::string_view>{}(base);
        const auto tag = static_cast<uint32_t>(hash >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.count == 0) {
                slot.tag = tag;
                return slot;
            }
            if (slot.tag == tag && bases_[slot.base] == base) return slot;
        }
    }

    // Doubles the table, so it stays at most half full of distinct bases.
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.count != 0) {
                Slot& moved = find(bases_[slot.base]);
                moved = slot;
            }
    }

    std::vector<Slot> slots_;
    TextList bases_;
};

size_t decimalDigits(size_t n) {
    size_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Whether `base` is "column" + k for an unnamed column k (1-based) before column `before` (0-based).
bool isEarlierUnnamedKey(std::string_view base, size_t before, const std::vector<bool>& unnamed) {
    constexpr std::string_view kPrefix = "column";
    if (!base.starts_with(kPrefix) || base.size() == kPrefix.size() || base.size() > kPrefix.size() + 10) return false;
    if (base[kPrefix.size()] == '0') return false;
    size_t k = 0;
    for (char c : base.substr(kPrefix.size())) {
        if (c < '0' || c > '9') return false;
        k = k * 10 + static_cast<size_t>(c - '0');
    }
    return k >= 1 && k - 1 < before && unnamed[k - 1];
}

} // namespace

TextList makeColumnKeys(const TextList& headers) {
    const size_t n = headers.size();
    size_t headerBytes = 0;
    for (auto header : headers) headerBytes += header.size();
    TextList keys;
    // Room for every key to be "column" + its number, and a few repeats.
    keys.reserve(n, headerBytes + n * (8 + decimalDigits(n)));
    // Keys made from a column's number are distinct from each other, so only named columns are
    // counted in the table; a header of millions of empty cells costs a bit per column.
    std::vector<bool> unnamed(n);
    BaseKeyCounts counts;
    std::string key;
    for (size_t i = 0; i < n; ++i) {
        key = normalizeKey(headers[i]);  // only a-z and 0-9, so already lower-case
        uint32_t count = 1;
        if (key.empty()) {
            unnamed[i] = true;
            key = "column" + std::to_string(i + 1);
            count = counts.addIfKnown(key);
        } else if (key == "prototype" || key == "constructor") {
            key = "column_" + std::to_string(i + 1);  // no other column can have this key
        } else {
            count = counts.add(key, isEarlierUnnamedKey(key, i, unnamed) ? 1 : 0);
        }
        if (count > 1) {
            key += '_';
            key += std::to_string(count);
        }
        keys.push_back(key);
    }
    return keys;
}

} // namespace corvanel::intake
