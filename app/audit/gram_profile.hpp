// A cheap lower bound for long names: each edit changes at most three of a name's 3-grams, so two names
// within t edits share at least max(|a|, |b|) - 2 - 3t of them (counted with multiplicity). Each long
// name keeps its 3-gram counts hashed into a power-of-two number of byte buckets, two to four per
// character; hashing only merges counts, so the shared count it gives is never below the true one and
// the bound stays safe. Two unrelated 1,000-character names then cost a pass over 2 KB instead of
// thousands of bit-parallel block steps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanel::audit {

// The profiles of the names of one length.
class GramProfiles {
public:
    // Shorter names are compared directly; the bound would cost about as much.
    static constexpr size_t kMinLength = 128;

    // Buckets of the profile of a name of `length` (0: none); names compare by profile only when
    // their bucket counts are equal.
    static size_t bucketsFor(size_t length);

    // `count` names of `length` (at least kMinLength) stored back to back from `first`.
    GramProfiles(const char* first, size_t count, size_t length);

    // False only when name `i` of `a` and name `j` of `b` are certainly more than `limit` edits apart.
    // The two must have the same bucket count.
    static bool mayBeWithin(const GramProfiles& a, size_t i, const GramProfiles& b, size_t j, size_t limit);

private:
    const unsigned char* profile(size_t i) const { return bytes_.data() + offset_ + i * buckets_; }

    size_t length_, buckets_;
    std::vector<unsigned char> bytes_;
    size_t offset_ = 0;                // of the first profile: aligned for vector loads
    std::vector<bool> saturated_;      // a bucket reached 255: the name goes without the bound
};

} // namespace corvanel::audit
