#include "audit/join_probe.hpp"

#include <algorithm>
#include <bit>
#include <numeric>

namespace corvanel::audit {
namespace {

using Scratch = Join::Scratch;
using Found = Join::Found;

std::vector<CharacterSet> characterSets(const std::vector<std::string_view>& names) {
    std::vector<CharacterSet> sets;
    sets.reserve(names.size());
    for (const auto& name : names) sets.push_back(characterSet(name));
    return sets;
}

// Whether x has at most `limit` set bits. Without a population-count instruction, clearing the lowest
// bit `limit` times is cheaper than counting for the small limits of ordinary names; with one, the
// count is a single instruction and no branch (the scan below is compiled both ways).
template <bool kPopcount>
[[gnu::always_inline]] inline bool atMostBits(CharacterSet x, size_t limit) {
    if constexpr (kPopcount) {
        return static_cast<size_t>(std::popcount(x)) <= limit;
    } else {
        for (size_t k = 0; k < limit && x != 0; ++k) x &= x - 1;
        return x == 0;
    }
}

// Byte comparison of a few characters, inline (a memcmp call costs more than the comparison).
inline bool equalBytes(const char* a, const char* b, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// The probing name, its limit and its character set.
struct Query {
    uint32_t position;
    std::string_view text;
    size_t limit;
    CharacterSet signature;
    bool bitParallel;  // one machine word: the masks are in Scratch::peq, else in longPattern

    // Each character that one name has and the other lacks needs an edit of its own.
    template <bool kPopcount = false>
    [[gnu::always_inline]] bool sameCharacters(CharacterSet other) const {
        if constexpr (kPopcount)
            return atMostBits<true>(other & ~signature, limit) & atMostBits<true>(signature & ~other, limit);
        else
            return atMostBits<false>(other & ~signature, limit) && atMostBits<false>(signature & ~other, limit);
    }
};

// How the earlier names of one length are cut, and where their intact parts can lie in the query.
struct Partition {
    const SegmentIndex::Table* table;
    size_t length, parts, need;
    size_t left, right;  // an intact part moves at most this far left or right
    size_t queryLength;
    uint32_t firstPosition;  // of the names of this length, stored back to back from firstName
    const char* firstName;

    Segment segment(size_t i) const { return segmentOf(length, parts, i); }
    // First and last start in the query of an intact copy of `seg`.
    std::pair<size_t, size_t> window(const Segment& seg) const {
        return {seg.start > left ? seg.start - left : 0, std::min(queryLength - seg.length, seg.start + right)};
    }
    const char* name(uint32_t position) const { return firstName + (position - firstPosition) * length; }
};

// Records the pair when the name at `pr` is within the limit.
inline void compare(const Query& q, uint32_t pr, std::string_view r, Scratch& scratch, std::vector<Found>& out) {
    const size_t d = q.bitParallel ? myersBounded(scratch.peq, q.text.size(), r, q.limit)
                                   : scratch.longPattern.distance(r, q.limit);
    if (d <= q.limit) out.push_back({pr, q.position, static_cast<uint32_t>(d)});
}

// Calls f(first, last) for each posting list of part i's window positions.
template <class F>
void forEachList(const Query& q, const Partition& p, size_t i, F f) {
    const Segment seg = p.segment(i);
    const auto [lo, hi] = p.window(seg);
    const uint64_t seed = segmentSeed(i, seg.length);
    for (size_t start = lo; start <= hi; ++start) {
        auto [first, last] = SegmentIndex::find(*p.table, segmentHash(seed, q.text.substr(start, seg.length)));
        if (first != last) f(first, last);
    }
}

// The phases of a probe through the index: lookUp, scan, verify. Local to this file and called once
// each, so the compiler folds them back into the probe (a call per phase, name and length measurably
// added to the join's instructions).

// Finds the posting lists of every part's window positions: counts their postings per part, and
// keeps the lists when that is cheap enough (returns whether it did).
bool lookUp(const Query& q, const Partition& p, size_t maxKeptLookups, Scratch& scratch) {
    // Ordinary names keep every lookup's list; long names, whose parts and windows make millions of
    // lookups, look their lists up twice instead, so memory stays small.
    const bool keepLists = p.parts * (p.left + p.right + 1) <= maxKeptLookups;
    auto& ranges = scratch.ranges;
    ranges.clear();
    scratch.rangeStart.assign(1, 0);
    scratch.partPostings.assign(p.parts, 0);
    if (!keepLists) {
        for (size_t i = 0; i < p.parts; ++i)
            forEachList(q, p, i, [&](const SegmentIndex::Posting* first, const SegmentIndex::Posting* last) {
                scratch.partPostings[i] += static_cast<size_t>(last - first);
            });
        return false;
    }
    // The lookups miss the cache: hash every window first and fetch the slots ahead.
    auto& hashes = scratch.hashes;
    hashes.clear();
    for (size_t i = 0; i < p.parts; ++i) {
        const Segment seg = p.segment(i);
        const auto [lo, hi] = p.window(seg);
        const uint64_t seed = segmentSeed(i, seg.length);
        for (size_t start = lo; start <= hi; ++start) {
            hashes.push_back(segmentHash(seed, q.text.substr(start, seg.length)));
            SegmentIndex::prefetch(*p.table, hashes.back());
        }
    }
    for (size_t i = 0, h = 0; i < p.parts; ++i) {
        const Segment seg = p.segment(i);
        const auto [lo, hi] = p.window(seg);
        for (size_t start = lo; start <= hi; ++start) {
            auto [first, last] = SegmentIndex::find(*p.table, hashes[h++]);
            if (first == last) continue;
            ranges.push_back({first, last});
            scratch.partPostings[i] += static_cast<size_t>(last - first);
        }
        scratch.rangeStart.push_back(ranges.size());
    }
    return true;
}

// Walks the lists of the t + 1 parts with the fewest postings and counts, per candidate, the parts
// found intact.
// A candidate keeps at least `need` of its parts intact, hence at least one of any t + 1 parts: the
// scan walks the posting lists of the t + 1 parts with the fewest postings (common words such as
// "services" fall in the others); verify checks the remaining parts on each candidate. Orders the
// parts so and returns the number of postings the scan will walk.
size_t chooseParts(const Query& q, const Partition& p, Scratch& scratch) {
    auto& order = scratch.order;
    order.resize(p.parts);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return scratch.partPostings[a] != scratch.partPostings[b] ? scratch.partPostings[a] < scratch.partPostings[b]
                                                                  : a < b;
    });
    size_t postings = 0;
    for (size_t k = 0; k <= q.limit; ++k) postings += scratch.partPostings[order[k]];
    return postings;
}

// Counts, per candidate, the scanned parts found in one posting list of part `i`.
template <bool kPopcount>
struct Walk {
    const Query& q;
    const Partition& p;
    Scratch& scratch;
    uint32_t i;

    [[gnu::always_inline]] void operator()(const SegmentIndex::Posting* first, const SegmentIndex::Posting* last) const {
        // Later names of the same length find their pairs with this name themselves.
        if (p.length == q.text.size())
            last = std::partition_point(first, last, [pos = q.position](const auto& x) { return x.position < pos; });
        // The character-set test keeps about one posting in six: written without a branch, with the
        // survivors collected first, it costs no mispredictions.
        if (static_cast<size_t>(last - first) > scratch.passed.size()) scratch.passed.resize(last - first);
        uint32_t* const passed = scratch.passed.data();
        size_t n = 0;
        for (const auto* at = first; at != last; ++at) {
            passed[n] = at->position;
            n += q.sameCharacters<kPopcount>(at->signature);
        }
        auto& marks = scratch.marks;
        const uint32_t seen = (i + 1) << 16;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t pr = passed[k];
            uint32_t& mark = marks[pr];
            if (mark == 0) {
                scratch.candidates.push_back(pr);
                prefetchLine(p.name(pr));
            } else if ((mark & ~Scratch::kMatchedMask) == seen) {
                continue;  // this part is already counted
            }
            mark = seen | ((mark & Scratch::kMatchedMask) + 1);
        }
    }
};

template <bool kPopcount>
[[gnu::always_inline]] inline void scanWith(const Query& q, const Partition& p, bool keptLists, Scratch& scratch) {
    const auto& order = scratch.order;
    scratch.candidates.clear();
    // The lists lie anywhere in the table: ask for all of them first, so that their misses overlap
    // instead of stalling one list at a time.
    if (keptLists) {
        for (size_t k = 0; k <= q.limit; ++k)
            for (size_t x = scratch.rangeStart[order[k]]; x < scratch.rangeStart[order[k] + 1]; ++x) {
                prefetchLine(scratch.ranges[x].first);
                prefetchLine(scratch.ranges[x].last - 1);
            }
    }
    for (size_t k = 0; k <= q.limit; ++k) {
        const uint32_t i = order[k];
        const Walk<kPopcount> walk{q, p, scratch, i};
        if (keptLists) {
            for (size_t x = scratch.rangeStart[i]; x < scratch.rangeStart[i + 1]; ++x)
                walk(scratch.ranges[x].first, scratch.ranges[x].last);
        } else {
            forEachList(q, p, i, walk);
        }
    }
}

void scanPlain(const Query& q, const Partition& p, bool keptLists, Scratch& scratch) {
    scanWith<false>(q, p, keptLists, scratch);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("popcnt")]] void scanPopcount(const Query& q, const Partition& p, bool keptLists, Scratch& scratch) {
    scanWith<true>(q, p, keptLists, scratch);
}
#endif

using ScanFn = void (*)(const Query&, const Partition&, bool, Scratch&);

// Where the processor counts bits in one instruction, the scan's character-set test does.
ScanFn chosenScan(bool instructionAllowed) {
    if (!instructionAllowed) return scanPlain;
#if defined(__x86_64__) && defined(__GNUC__)
    static const ScanFn chosen = __builtin_cpu_supports("popcnt") ? scanPopcount : scanPlain;
    return chosen;
#elif defined(__aarch64__) || defined(_M_ARM64)
    static const ScanFn chosen = [](const Query& q, const Partition& p, bool keptLists, Scratch& scratch) {
        scanWith<true>(q, p, keptLists, scratch);
    };
    return chosen;
#else
    return scanPlain;
#endif
}

// Checks the remaining parts of each candidate, then its distance.
void verify(const Query& q, const Partition& p, Scratch& scratch, std::vector<Found>& out) {
    // Where the remaining parts lie and where they may occur in the query: the same for every
    // candidate, worked out once.
    auto& rest = scratch.rest;
    rest.clear();
    for (size_t k = q.limit + 1; k < p.parts; ++k) {
        const Segment seg = p.segment(scratch.order[k]);
        const auto [lo, hi] = p.window(seg);
        rest.push_back({static_cast<uint32_t>(seg.start), static_cast<uint32_t>(lo), static_cast<uint32_t>(hi),
                        static_cast<uint32_t>(seg.length), leadingBytes(seg.length)});
    }
    const char* const query = q.text.data();
    for (const uint32_t pr : scratch.candidates) {
        size_t matched = scratch.marks[pr] & Scratch::kMatchedMask;
        scratch.marks[pr] = 0;  // ready for the next scan
        const char* const r = p.name(pr);
        for (size_t k = 0; k < rest.size() && matched < p.need && matched + (rest.size() - k) >= p.need; ++k) {
            const Scratch::Part& part = rest[k];
            if (part.length <= 8) {
                const uint64_t word = wordAt(r + part.start) & part.mask;
                for (size_t start = part.lo; start <= part.hi; ++start)
                    if ((wordAt(query + start) & part.mask) == word) {
                        ++matched;
                        break;
                    }
            } else {
                for (size_t start = part.lo; start <= part.hi; ++start)
                    if (equalBytes(query + start, r + part.start, part.length)) {
                        ++matched;
                        break;
                    }
            }
        }
        if (matched >= p.need) compare(q, pr, std::string_view(r, p.length), scratch, out);
    }
}

} // namespace

namespace {

std::vector<size_t> profiledLengths(const std::vector<std::string_view>& names) {
    std::vector<size_t> lengths;
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k].size() >= GramProfiles::kMinLength && (k == 0 || names[k].size() != names[k - 1].size()))
            lengths.push_back(names[k].size());
    return lengths;
}

} // namespace

Join::Join(const std::vector<std::string_view>& names, const JoinSettings& settings)
    : names_(names), settings_(settings), lengthStart_(lengthStarts(names)), signature_(characterSets(names)),
      index_(names, lengthStart_, signature_), batches_(std::min(lengthStart_.size(), LengthBatch::kMaxLength + 1)),
      batchDemand_(std::min(lengthStart_.size(), LengthBatch::kMaxLength + 1)),
      profiledLengths_(profiledLengths(names)), profiles_(profiledLengths_.size()) {}

Join::~Join() = default;

// Both are built by the first probe that needs them; most lengths of ordinary names never do, and long
// names the index serves cost no memory for profiles.
const LengthBatch& Join::batchOf(size_t length) const {
    return batches_.get(length, [&] {
        const uint32_t first = lengthStart_[length];
        return std::make_unique<LengthBatch>(names_[first].data(), lengthStart_[length + 1] - first, length);
    });
}

bool Join::batchPays(size_t length, double excess) const {
    if (excess <= 0) return false;
    if (batches_.built(length)) return true;
    // Building costs a length's masks (fresh memory, about a cache line per name) and its bits: far
    // more than one comparison. Ordinary names want a batch for a few probes of a length, where
    // walking their postings is cheaper overall; numbered names want it for nearly all.
    const double build = static_cast<double>(lengthStart_[length + 1] - lengthStart_[length]) * settings_.batchBuildCost;
    const auto step = static_cast<uint64_t>(std::min(excess, 1e15));
    return static_cast<double>(batchDemand_[length].fetch_add(step, std::memory_order_relaxed) + step) >= build;
}

const GramProfiles& Join::profilesOf(size_t length) const {
    const size_t k = static_cast<size_t>(
        std::lower_bound(profiledLengths_.begin(), profiledLengths_.end(), length) - profiledLengths_.begin());
    return profiles_.get(k, [&] {
        const uint32_t first = lengthStart_[length];
        return std::make_unique<GramProfiles>(names_[first].data(), lengthStart_[length + 1] - first, length);
    });
}

bool Join::compareBatched(uint32_t ps, size_t limit, size_t length, uint32_t endName, Scratch& scratch,
                          std::vector<Found>& out) const {
    const LengthBatch& batch = batchOf(length);
    if (!batch.usable()) return false;
    auto& hits = scratch.hits;
    hits.clear();
    const uint32_t first = lengthStart_[length];
    batch.within(names_[ps], 0, endName - first, limit, hits);
    for (const auto& h : hits) out.push_back({first + h.index, ps, h.distance});
    return true;
}

void Join::probe(uint32_t ps, Scratch& scratch, std::vector<Found>& out) const {
    const std::string_view s = names_[ps];
    const size_t l2 = s.size();
    const size_t t = maxDistance(l2);
    if (t == 0) return;  // only equal names, already grouped
    const Query q{ps, s, t, signature_[ps], l2 <= 64};
    if (q.bitParallel) setMasks(scratch.peq, s);
    else scratch.longPattern.assign(s);
    const size_t shortest = l2 > t ? l2 - t : 1;
    for (size_t lr = shortest; lr <= l2; ++lr) {
        if (lengthStart_[lr] == lengthStart_[lr + 1] || lengthStart_[lr] >= ps) continue;
        const SegmentIndex::Table* const indexed = index_.table(lr, t);
        const uint32_t firstName = lengthStart_[lr], endName = std::min<uint32_t>(lengthStart_[lr + 1], ps);
        // Too short to cut, or so long that probing every part at every position costs more than
        // comparing with each earlier name of this length: compare directly. (Probing costs about
        // parts x (t + 1) lookups; a comparison l2 x the band's blocks, or for long names mostly the
        // 3-gram bound: a step per 64 buckets.)
        const size_t buckets = GramProfiles::bucketsFor(l2);
        const bool bounded = buckets != 0 && buckets == GramProfiles::bucketsFor(lr);
        const double compareCost = bounded ? static_cast<double>(buckets) / 64.0
                                           : static_cast<double>(l2) * (static_cast<double>(2 * t + 1) / 64.0 + 1.0);
        if (!indexed || indexed->parts > Scratch::kMaxParts ||
            static_cast<double>(endName - firstName) * compareCost <=
                            static_cast<double>(indexed->parts) * static_cast<double>(t + 1) * settings_.lookupCost) {
            const GramProfiles* const mine = bounded ? &profilesOf(l2) : nullptr;
            const GramProfiles* const theirs = bounded ? &profilesOf(lr) : nullptr;
            const size_t myIndex = ps - lengthStart_[l2];
            for (uint32_t pr = firstName; pr < endName; ++pr)
                if (q.sameCharacters(signature_[pr]) &&
                    (!bounded || GramProfiles::mayBeWithin(*theirs, pr - firstName, *mine, myIndex, t)))
                    compare(q, pr, names_[pr], scratch, out);
            continue;
        }
        // An alignment within t edits has I - D = delta insertions minus deletions and I + D <= t,
        // so every intact part moves by -(t - delta) / 2 to (t + delta) / 2 positions.
        const size_t delta = l2 - lr;
        const Partition p{indexed, lr, indexed->parts, indexed->parts - t, (t - delta) / 2, (t + delta) / 2, l2,
                          firstName, names_[firstName].data()};
        const bool keptLists = lookUp(q, p, settings_.maxKeptLookups, scratch);
        const size_t postings = chooseParts(q, p, scratch);
        // Names like "Supplier 000001" share their parts with most names of their length: walking
        // the postings then costs more than comparing with every name, many at a time.
        if (lr <= LengthBatch::kMaxLength &&
            batchPays(lr, static_cast<double>(postings) * settings_.postingCost -
                              static_cast<double>(endName - firstName) * static_cast<double>(l2) /
                                  static_cast<double>(LengthBatch::lanesFor(lr))) &&
            compareBatched(ps, t, lr, endName, scratch, out))
            continue;
        chosenScan(settings_.bitCountInstruction)(q, p, keptLists, scratch);
        verify(q, p, scratch, out);
    }
    if (q.bitParallel) clearMasks(scratch.peq, s);
}

} // namespace corvanel::audit
