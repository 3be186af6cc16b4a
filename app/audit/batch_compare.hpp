// The names of one length compared with one text many at a time. Each name's match masks sit in a lane
// of a vector, so one step of the bit-parallel distance advances 32 comparisons (names of up to 16
// characters), 16 (up to 32) or 8 (up to 64). Where a name is similar to thousands of others of its
// length (numbered names such as "Supplier 000001"), the partition filter passes nearly every name and
// comparing all of them this way is the cheaper path.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvanel::audit {

class LengthBatch {
public:
    static constexpr size_t kMaxLength = 64;

    // Masks held per name at most: names with many different bytes (each byte a vector per batch)
    // are not batched, which bounds the memory to this much per name.
    static constexpr size_t kMaxBytesPerName = 256;

    // `count` names of `length` (1 to kMaxLength) stored back to back from `first`.
    LengthBatch(const char* first, size_t count, size_t length);

    // False when the names hold too many different bytes; within then must not be called.
    bool usable() const { return !masks_.empty(); }

    // Names compared per vector step.
    static size_t lanesFor(size_t length) { return length <= 16 ? 32 : length <= 32 ? 16 : 8; }

    struct Hit {
        uint32_t index;  // of the name, from `first`
        uint32_t distance;
    };
    // Appends every name in [from, to) whose distance to `text` is at most `limit`, in index order.
    // `text` may be at most 2 * kMaxLength characters long.
    void within(std::string_view text, size_t from, size_t to, size_t limit, std::vector<Hit>& out) const;

    // Bytes of masks held (for the memory estimate of a run).
    size_t bytes() const { return masks_.size() * sizeof(Masks); }

    // A symbol's match masks for each name of a batch: two 32-byte vectors.
    struct alignas(64) Masks {
        unsigned char bytes[64];
    };

private:
    size_t length_, count_, lanes_, symbols_;
    std::array<uint16_t, 256> symbolOf_{};  // 0: a byte no name of the length has
    std::vector<Masks> masks_;              // batch b, symbol s: masks_[b * symbols_ + s]
};

} // namespace corvanel::audit
