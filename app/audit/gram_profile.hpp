// A cheap lower bound for long names: each edit changes at most three of a name's 3-grams, so two names
// within t edits share at least max(|a|, |b|) - 2 - 3t of them (counted with multiplicity). Each long
// name keeps its 3-gram counts hashed into a power-of-two number of byte buckets, about one per
// character; hashing only merges counts, so the shared count it gives is never below the true one and
// the bound stays safe. Two unrelated 1,000-character names then cost a pass over 1-2 KB instead of
// millions of bit-parallel steps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvanel::audit {

class GramProfiles {
public:
    // Shorter names are compared directly; the bound would cost about as much.
    static constexpr size_t kMinLength = 128;

    explicit GramProfiles(const std::vector<std::string_view>& names);

    // Buckets of the profile of a name of `length` (0: none); names compare by profile only when equal.
    static size_t bucketsFor(size_t length);

    // False only when the names at positions a and b are certainly more than `limit` edits apart.
    bool mayBeWithin(uint32_t a, uint32_t b, size_t limit) const;

    // Whether both names have comparable profiles (mayBeWithin can then reject).
    bool comparable(uint32_t a, uint32_t b) const {
        const Entry &x = entries_[a], &y = entries_[b];
        return x.buckets != 0 && x.buckets == y.buckets;
    }

private:
    struct Entry {
        size_t offset = 0;   // in bytes_
        uint32_t buckets = 0;  // 0: no profile
        uint32_t length = 0;
    };
    std::vector<Entry> entries_;
    std::vector<unsigned char> bytes_;
};

} // namespace corvanel::audit
