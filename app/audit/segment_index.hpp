// The partition index of the look-alike join (Pass-Join style): for two names r, s with |r| <= |s|
// and distance at most t = maxDistance(|s|), each edit breaks at most one part of r, so cutting r
// into t + 1 + e parts leaves at least e + 1 parts ("need") that occur unchanged in s, each near its
// own position. Up to kMaxExtraParts extra parts keep common words such as "services" from making
// every name of that length a candidate. Names are indexed by their parts, one table per (length, t).
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvanel::audit {

inline constexpr size_t kMaxExtraParts = 3;
inline constexpr size_t kMinPartLength = 3;
// Long names can be similar to names of many lengths, each with its own t: indexing a 1,000-character
// name under ~27 limits with ~160 parts each costs megabytes per name. Beyond this many limits a length
// gets one partition, cut for its largest t, and serves every smaller t too (a name within t edits
// keeps parts - t of any partition intact).
inline constexpr size_t kMaxTablesPerLength = 3;

// Asks for the cache line holding p ahead of its use.
inline void prefetchLine([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#endif
}

// Parts a name of `length` is cut into for the limit t.
inline size_t partsFor(size_t length, size_t limit) {
    return std::max(limit + 1, std::min(limit + 1 + kMaxExtraParts, length / kMinPartLength));
}

// Eight bytes from p as one word. The join's names are followed by padding, so reading past the end of
// a short part stays inside their buffer.
inline uint64_t wordAt(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The bits of wordAt's word that hold its first n bytes (n <= 8).
inline uint64_t leadingBytes(size_t n) {
    if (n >= 8) return ~uint64_t{0};
    const uint64_t low = (uint64_t{1} << (8 * n)) - 1;
    return std::endian::native == std::endian::little ? low : ~(~uint64_t{0} >> (8 * n));
}

inline uint64_t mixBits(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// What the hash of part `index` starts from: spread over the whole word, so that no text of one part
// can cancel it into another's. The same for every name cut alike, so worked out once per part.
inline uint64_t segmentSeed(size_t index, size_t length) {
    return mixBits(((static_cast<uint64_t>(index) << 32) + length + 1) * 0x9E3779B97F4A7C15ull);
}

// Hash of a part with the text `segment` (padded as wordAt needs), a word at a time; never 0.
inline uint64_t segmentHash(uint64_t seed, std::string_view segment) {
    uint64_t h = seed;
    const char* p = segment.data();
    size_t n = segment.size();
    for (; n > 8; n -= 8, p += 8) h = mixBits(h ^ wordAt(p)) * 0x100000001B3ull;
    h = mixBits((h ^ (wordAt(p) & leadingBytes(n))) * 0xC4CEB9FE1A85EC53ull);
    return h | 1;  // 0 marks an empty slot; a collision only adds a candidate that the checks drop
}

struct Segment {
    size_t start, length;
};

// Part `index` of a name of `length` cut into `parts`.
inline Segment segmentOf(size_t length, size_t parts, size_t index) {
    // The first parts - length % parts segments are one shorter than the rest.
    const size_t base = length / parts, longer = length % parts, shortCount = parts - longer;
    if (index < shortCount) return {index * base, base};
    return {shortCount * base + (index - shortCount) * (base + 1), base + 1};
}

// The characters of a name as a set of 32 classes: a-z one each (name keys are a-z and 0-9), the ten
// digits in the remaining six. Any mapping keeps the set test exact: a class one name has and the
// other lacks needs an edit of its own.
using CharacterSet = uint32_t;

inline CharacterSet characterSet(std::string_view name) {
    CharacterSet set = 0;
    for (unsigned char c : name) {
        const unsigned cls = c >= 'a' && c <= 'z' ? c - 'a' : c >= '0' && c <= '9' ? 26 + (c - '0') % 6 : c % 32;
        set |= CharacterSet{1} << cls;
    }
    return set;
}

// Names sorted by length, as positions: names of length l are [start[l], start[l + 1]).
std::vector<uint32_t> lengthStarts(const std::vector<std::string_view>& names);

// One small hash table per (length, t), so that the probes of names of one length touch a few
// tables that stay in cache.
class SegmentIndex {
public:
    // A name indexed under a part, with its character set so that most candidates are rejected
    // while the list is read in order, before the name itself is touched.
    struct Posting {
        CharacterSet signature;
        uint32_t position;
    };
    struct Slot {
        uint64_t hash = 0;
        uint32_t begin = 0, end = 0;  // in the table's postings
    };
    struct Table {
        size_t parts = 0;  // the names of the table's length are cut into this many parts
        std::vector<Slot> slots;  // open addressing, size a power of two
        std::vector<Posting> postings;
    };

    // names: sorted by length, with lengthStart from lengthStarts and a character set per name. The
    // tables are independent and are built side by side.
    SegmentIndex(const std::vector<std::string_view>& names, const std::vector<uint32_t>& lengthStart,
                 const std::vector<CharacterSet>& signatures);

    // The table that names of `length` are probed in under `limit`; null when such names are too short
    // to be cut into enough parts.
    const Table* table(size_t length, size_t limit) const {
        auto it = byKey_.find((static_cast<uint64_t>(length) << 32) | limit);
        return it == byKey_.end() ? nullptr : it->second;
    }

    static void prefetch(const Table& table, uint64_t hash) {
        prefetchLine(&table.slots[hash & (table.slots.size() - 1)]);
    }

    // Positions of the names in `table` indexed by this part hash, ascending.
    static std::pair<const Posting*, const Posting*> find(const Table& table, uint64_t hash) {
        const size_t mask = table.slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& s = table.slots[at];
            if (s.hash == hash) return {table.postings.data() + s.begin, table.postings.data() + s.end};
            if (s.hash == 0) return {nullptr, nullptr};
        }
    }

private:
    // `entries`: (part hash, position), positions ascending.
    static Table buildTable(const std::vector<std::pair<uint64_t, uint32_t>>& entries,
                            const std::vector<CharacterSet>& signatures);

    std::vector<Table> tables_;
    std::unordered_map<uint64_t, const Table*> byKey_;
};

} // namespace corvanel::audit
