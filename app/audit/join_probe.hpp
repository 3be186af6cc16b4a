// The probe of the look-alike join: one name looks up the earlier names it may be similar to in the
// segment index and verifies them with the bounded distance. Names are distinct compact names in
// join order (by length); each similar pair is found once, from its longer name (or, for equal
// lengths, the later one).
#pragma once
#include "audit/edit_distance.hpp"
#include "audit/lookalike.hpp"
#include "audit/segment_index.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanel::audit {

class Join {
public:
    // names: sorted by length and stored back to back, so that the name at a position can be found
    // from its length alone. Both arguments must outlive the join.
    Join(const std::vector<std::string_view>& names, const JoinSettings& settings);

    struct Found {
        uint32_t r, s;  // positions, r before s
        uint32_t distance;
    };

    // Per worker: scratch for one probe at a time.
    struct Scratch {
        explicit Scratch(size_t names) : marks(names) {}
        struct Mark {
            uint32_t probe = 0;    // which probe the counters belong to
            uint32_t matched = 0;   // scanned parts of the candidate found in the probe
            uint32_t lastPart = 0;  // last part counted, so a part counts once
        };
        struct Range {
            const SegmentIndex::Posting* first;
            const SegmentIndex::Posting* last;
        };
        std::vector<Mark> marks;  // one cache access per posting
        std::vector<uint32_t> candidates;
        std::vector<Range> ranges;          // posting lists of each part's window positions
        std::vector<size_t> rangeStart;     // ranges of part i: [rangeStart[i], rangeStart[i + 1])
        std::vector<size_t> partPostings;   // postings per part
        std::vector<uint32_t> order;        // parts, fewest postings first
        std::vector<uint64_t> hashes;       // of each part's window positions
        std::vector<Found> found;           // pairs of the current chunk
        WordMasks peq{};
        BlockPattern longPattern;  // names over 64 characters
    };

    // Appends to `out` every earlier name (shorter, or as long and before it) within the limit of the
    // name at `ps`.
    void probe(uint32_t ps, Scratch& scratch, std::vector<Found>& out) const;

private:
    // The probing name, its limit and its character set.
    struct Query {
        uint32_t position;
        std::string_view text;
        size_t limit;
        uint64_t signature;
        bool bitParallel;  // one machine word: the masks are in Scratch::peq, else in longPattern

        // Each character that one name has and the other lacks needs an edit of its own.
        bool sameCharacters(uint64_t other) const {
            return atMostBits(other & ~signature, limit) && atMostBits(signature & ~other, limit);
        }
    };

    // How the earlier names of one length are cut, and where their intact parts can lie in the query.
    struct Partition {
        const SegmentIndex::Table* table;
        size_t length, parts, need;
        size_t left, right;  // an intact part moves at most this far left or right
        size_t queryLength;
        const char* firstName;  // the names of this length, back to back

        Segment segment(size_t i) const { return segmentOf(length, parts, i); }
        // First and last start in the query of an intact copy of `seg`.
        std::pair<size_t, size_t> window(const Segment& seg) const {
            return {seg.start > left ? seg.start - left : 0, std::min(queryLength - seg.length, seg.start + right)};
        }
    };

    // Whether x has at most `limit` set bits; clearing the lowest bit `limit` times is cheaper than a
    // population count for the small limits of ordinary names (and needs no special instruction).
    static bool atMostBits(uint64_t x, size_t limit) {
        for (size_t k = 0; k < limit && x != 0; ++k) x &= x - 1;
        return x == 0;
    }

    // Records the pair when the name at `pr` is within the limit.
    void compare(const Query& q, uint32_t pr, std::string_view r, Scratch& scratch, std::vector<Found>& out) const {
        const size_t d = q.bitParallel ? myersBounded(scratch.peq, q.text.size(), r, q.limit)
                                       : scratch.longPattern.distance(r, q.limit);
        if (d <= q.limit) out.push_back({pr, q.position, static_cast<uint32_t>(d)});
    }

    // Compares with every name in [first, end) that has nearly the same characters.
    void compareDirectly(const Query& q, uint32_t first, uint32_t end, Scratch& scratch, std::vector<Found>& out) const;
    // Finds the posting lists of every part's window positions: counts their postings per part, and
    // keeps the lists when that is cheap enough (returns whether it did).
    bool lookUp(const Query& q, const Partition& p, Scratch& scratch) const;
    // Walks the lists of the t + 1 parts with the fewest postings and counts, per candidate, the
    // parts found intact.
    void scan(const Query& q, const Partition& p, bool keptLists, Scratch& scratch) const;
    // Checks the remaining parts of each candidate, then its distance.
    void verify(const Query& q, const Partition& p, Scratch& scratch, std::vector<Found>& out) const;

    // Calls f(first, last) for each posting list of part i's window positions.
    template <class F>
    void forEachList(const Query& q, const Partition& p, size_t i, F f) const {
        const Segment seg = p.segment(i);
        const auto [lo, hi] = p.window(seg);
        for (size_t start = lo; start <= hi; ++start) {
            auto [first, last] = SegmentIndex::find(*p.table, segmentHash(i, q.text.substr(start, seg.length)));
            if (first != last) f(first, last);
        }
    }

    const std::vector<std::string_view>& names_;
    const JoinSettings settings_;
    std::vector<uint32_t> lengthStart_;  // first position of each length
    std::vector<uint64_t> signature_;    // character set of each name
    SegmentIndex index_;
};

} // namespace corvanel::audit
