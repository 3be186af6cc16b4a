#include "audit/lookalike.hpp"

#include "audit/equal_keys.hpp"
#include "audit/parallel.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <numeric>
#include <unordered_map>

namespace corvanel::audit {
namespace {

// Name keys are already lower-case a-z, 0-9 and spaces; similarity ignores the spaces.
std::string compactForm(std::string_view key) { return text::lowerAlnum(key); }

// The threshold test exactly as the similarity is defined: 1 - d / L in double against 0.85.
bool passes(size_t distance, size_t longer) {
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer) >= kLookalikeThreshold;
}

double similarityOf(size_t distance, size_t longer) {
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

double similarityOfCompact(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return 0.0;
    return similarityOf(editDistance(a, b), std::max(a.size(), b.size()));
}

// The largest distance that still passes for two names whose longer one has `longer` characters,
// derived from the same double expression as the test itself (not from algebra), so rounding at
// exactly 85 % is treated the same way.
size_t maxDistance(size_t longer) {
    if (longer == 0) return 0;
    size_t d = static_cast<size_t>(static_cast<double>(longer) * (1.0 - kLookalikeThreshold));
    while (d > 0 && !passes(d, longer)) --d;
    while (d < longer && passes(d + 1, longer)) ++d;
    return d;
}

// Whether x has at most `limit` set bits; clearing the lowest bit `limit` times is cheaper than a
// population count for the small limits of ordinary names (and needs no special instruction).
inline bool atMostBits(uint64_t x, size_t limit) {
    for (size_t k = 0; k < limit && x != 0; ++k) x &= x - 1;
    return x == 0;
}

// Asks for the cache line holding p ahead of its use.
inline void prefetchLine([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#endif
}

// Byte comparison of a few characters, inline (a memcmp call costs more than the comparison).
inline bool equalBytes(const char* a, const char* b, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Myers/Hyyro bit-parallel Levenshtein distance for a pattern of 1 to 64 characters, given as its
// match masks. Stops as soon as the distance must exceed `limit` (the last row can drop by at most
// one per remaining text character) and then returns limit + 1.
size_t myersBounded(const std::array<uint64_t, 256>& peq, size_t m, std::string_view text, size_t limit) {
    uint64_t pv = ~uint64_t{0}, mv = 0;
    const uint64_t high = uint64_t{1} << (m - 1);
    size_t score = m;
    const size_t n = text.size();
    for (size_t j = 0; j < n; ++j) {
        const uint64_t eq = peq[static_cast<unsigned char>(text[j])];
        const uint64_t xv = eq | mv;
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        uint64_t ph = mv | ~(xh | pv);
        uint64_t mh = pv & xh;
        if (ph & high) {
            ++score;
        } else if (mh & high) {
            --score;
        }
        ph = (ph << 1) | 1;  // the top row counts up: D[0][j] = j
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
        if (score > limit + (n - j - 1)) return limit + 1;
    }
    return score;
}

// Match masks of a pattern of any length, 64 pattern rows per block, for the bytes that occur in it;
// with the per-block state of one comparison. Reused from pattern to pattern.
class BlockPattern {
public:
    void assign(std::string_view pattern) {
        for (size_t c = 0; c < symbolOf_.size(); ++c) symbolOf_[c] = 0;
        length_ = pattern.size();
        blocks_ = (length_ + 63) / 64;
        size_t symbols = 1;  // 0: a byte the pattern lacks, whose masks stay zero
        for (unsigned char c : pattern)
            if (symbolOf_[c] == 0) symbolOf_[c] = static_cast<uint16_t>(symbols++);
        masks_.assign(symbols * blocks_, 0);
        for (size_t i = 0; i < length_; ++i)
            masks_[symbolOf_[static_cast<unsigned char>(pattern[i])] * blocks_ + i / 64] |= uint64_t{1} << (i % 64);
        pv_.resize(blocks_);
        mv_.resize(blocks_);
        score_.resize(blocks_);
    }

    // Levenshtein distance between the pattern and `text` when at most `limit`, else limit + 1.
    // Myers/Hyyro bit-parallel blocks, computed only where they meet Ukkonen's band: a cell (i, j)
    // can lie on an alignment within `limit` only if |i - j| + |(m - i) - (n - j)| <= limit. Blocks
    // above the band feed the first computed block a horizontal step of +1 and blocks joining the
    // band below start with vertical steps of +1; both only overstate cells outside the band, so
    // every value up to `limit` is exact.
    size_t distance(std::string_view text, size_t limit) {
        const size_t m = length_, n = text.size(), over = limit + 1;
        if ((m > n ? m - n : n - m) > limit) return over;
        if (m == 0 || n == 0) return std::max(m, n);
        const auto k = static_cast<ptrdiff_t>(limit), d = static_cast<ptrdiff_t>(n) - static_cast<ptrdiff_t>(m);
        // Column j holds rows j - xHigh .. j - xLow of the band.
        const ptrdiff_t xLow = floorHalf(d - k + 1), xHigh = floorHalf(d + k);
        const ptrdiff_t rows = static_cast<ptrdiff_t>(m);
        auto bottom = [&](ptrdiff_t b) { return std::min<ptrdiff_t>(64 * (b + 1), rows); };
        ptrdiff_t first = 0, last = -1;
        for (ptrdiff_t j = 1; j <= static_cast<ptrdiff_t>(n); ++j) {
            const ptrdiff_t lo = std::max<ptrdiff_t>(1, j - xHigh), hi = std::min(rows, j - xLow);
            first = std::max(first, (lo - 1) / 64);
            for (const ptrdiff_t lastBlock = (hi - 1) / 64; last < lastBlock; ++last) {
                pv_[last + 1] = ~uint64_t{0};
                mv_[last + 1] = 0;
                score_[last + 1] = (last < 0 ? 0 : score_[last]) + bottom(last + 1) - (last < 0 ? 0 : bottom(last));
            }
            const uint64_t* eq = masks_.data() + symbolOf_[static_cast<unsigned char>(text[j - 1])] * blocks_;
            int hin = 1;  // the top row counts up (D[0][j] = j), and so does the virtual row above the band
            ptrdiff_t lowest = PTRDIFF_MAX;
            for (ptrdiff_t b = first; b <= last; ++b) {
                const uint64_t high = b + 1 == static_cast<ptrdiff_t>(blocks_) ? uint64_t{1} << ((m - 1) % 64)
                                                                               : uint64_t{1} << 63;
                const uint64_t pv = pv_[b], mv = mv_[b];
                uint64_t e = eq[b];
                const uint64_t xv = e | mv;
                if (hin < 0) e |= 1;
                const uint64_t xh = (((e & pv) + pv) ^ pv) | e;
                uint64_t ph = mv | ~(xh | pv);
                uint64_t mh = pv & xh;
                const int hout = (ph & high) ? 1 : (mh & high) ? -1 : 0;
                ph <<= 1;
                mh <<= 1;
                if (hin < 0) mh |= 1;
                else if (hin > 0) ph |= 1;
                pv_[b] = mh | ~(xv | ph);
                mv_[b] = ph & xv;
                score_[b] += hout;
                hin = hout;
                // Cells of a block are within its row count of its bottom cell.
                lowest = std::min(lowest, score_[b] - (bottom(b) - 64 * b) + 1);
            }
            if (lowest > k) return over;  // no cell of the band is within the limit
        }
        return score_[blocks_ - 1] <= k ? static_cast<size_t>(score_[blocks_ - 1]) : over;
    }

private:
    static ptrdiff_t floorHalf(ptrdiff_t x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }

    std::array<uint16_t, 256> symbolOf_{};
    size_t length_ = 0, blocks_ = 0;
    std::vector<uint64_t> masks_;  // per symbol, one word per block
    std::vector<uint64_t> pv_, mv_;
    std::vector<ptrdiff_t> score_;  // value at each block's bottom row
};

void setMasks(std::array<uint64_t, 256>& peq, std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) peq[static_cast<unsigned char>(pattern[i])] |= uint64_t{1} << i;
}

void clearMasks(std::array<uint64_t, 256>& peq, std::string_view pattern) {
    for (char c : pattern) peq[static_cast<unsigned char>(c)] = 0;
}

// Rows grouped by equal compact names. A key whose compact form is empty (possible only for keys
// that nameKey would not produce) pairs with equal keys alone, as in the all-pairs rule.
struct Grouping {
    std::vector<uint32_t> groupOf;
    std::vector<uint32_t> memberStart, members;
    KeyColumn keys;  // per row: the compact name, or 0x01 + the key when the compact name is empty

    explicit Grouping(size_t rows) : keys(rows) {}
    size_t count() const { return memberStart.size() - 1; }
    // Compact name of group k; may be similar to other groups only when joinable.
    std::string_view text(uint32_t k) const { return keys.key(members[memberStart[k]]); }
    bool joinable(uint32_t k) const { return text(k)[0] != '\x01'; }
};

Grouping groupRows(const std::vector<std::string>& nameKeys) {
    const auto n = static_cast<uint32_t>(nameKeys.size());
    Grouping g(n);
    for (uint32_t r = 0; r < n; ++r) {
        const std::string& key = nameKeys[r];
        if (!key.empty()) {
            // Keys from nameKey hold only a-z, 0-9 and spaces; anything else takes the full rule.
            const bool simple = std::all_of(key.begin(), key.end(), [](char c) {
                return c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            });
            if (simple) {
                for (char c : key)
                    if (c != ' ') g.keys.append(c);
            } else {
                g.keys.append(compactForm(key));
            }
            if (g.keys.rowText().empty()) {
                g.keys.append('\x01');
                g.keys.append(key);
            }
        }
        g.keys.endRow();
    }
    const std::vector<uint32_t> firstOf = firstRowOfEqualKey(g.keys);
    g.groupOf.assign(n, NameMatches::kNoGroup);
    std::vector<uint32_t> sizes;
    for (uint32_t r = 0; r < n; ++r) {
        if (firstOf[r] == kNoRow) continue;
        if (firstOf[r] == r) {
            g.groupOf[r] = static_cast<uint32_t>(sizes.size());
            sizes.push_back(0);
        } else {
            g.groupOf[r] = g.groupOf[firstOf[r]];
        }
        ++sizes[g.groupOf[r]];
    }
    g.memberStart.assign(sizes.size() + 1, 0);
    for (size_t k = 0; k < sizes.size(); ++k) g.memberStart[k + 1] = g.memberStart[k] + sizes[k];
    g.members.resize(g.memberStart.back());
    std::vector<uint32_t> fill(g.memberStart.begin(), g.memberStart.end() - 1);
    for (uint32_t r = 0; r < n; ++r)
        if (g.groupOf[r] != NameMatches::kNoGroup) g.members[fill[g.groupOf[r]]++] = r;
    return g;
}

struct SimilarGroups {
    uint32_t a, b;  // groups
    double similarity;
};

// Folds the similar group pairs of a run, in any order, into NameMatches with bounded memory: partner
// counts and nearest partners are updated pair by pair; the links themselves are kept only for the
// lowest-numbered groups once more than `linkBudget` have been found. Not thread-safe.
class MatchCollector {
public:
    MatchCollector(Grouping g, size_t linkBudget)
        : g_(std::move(g)), budget_(std::max<size_t>(linkBudget, 1)), shrinkAt_(2 * budget_) {
        const size_t groups = g_.count();
        partners_.resize(groups);
        nearest_.resize(groups * kNearestPartners);
        nearestCount_.resize(groups);
        for (uint32_t k = 0; k < groups; ++k) {
            partners_[k] = g_.memberStart[k + 1] - g_.memberStart[k] - 1;
            const size_t n = std::min<size_t>(kNearestPartners, g_.memberStart[k + 1] - g_.memberStart[k]);
            std::copy_n(g_.members.begin() + g_.memberStart[k], n, nearest_.begin() + k * kNearestPartners);
            nearestCount_[k] = static_cast<uint8_t>(n);
        }
    }

    void add(const SimilarGroups& s) {
        partners_[s.a] += groupSize(s.b);
        partners_[s.b] += groupSize(s.a);
        offer(s.a, s.b);
        offer(s.b, s.a);
        if (std::min(s.a, s.b) > cutoff_) return;
        links_.push_back(s);
        if (links_.size() >= shrinkAt_) shrink();
    }

    NameMatches finish() && {
        NameMatches m;
        m.groupOf = std::move(g_.groupOf);
        m.memberStart = std::move(g_.memberStart);
        m.members = std::move(g_.members);
        const size_t groups = m.groupCount();
        m.partners = std::move(partners_);
        m.nearestStart.assign(groups + 1, 0);
        for (uint32_t k = 0; k < groups; ++k) {
            if (m.partners[k] > 0)
                m.nearest.insert(m.nearest.end(), nearest_.begin() + k * kNearestPartners,
                                 nearest_.begin() + k * kNearestPartners + nearestCount_[k]);
            m.nearestStart[k + 1] = static_cast<uint32_t>(m.nearest.size());
        }
        std::vector<uint32_t>().swap(nearest_);
        m.linksCompleteThrough = cutoff_ == UINT32_MAX ? NameMatches::kNoGroup : cutoff_;
        m.linkStart.assign(groups + 1, 0);
        for (const auto& s : links_) {
            ++m.linkStart[s.a + 1];
            ++m.linkStart[s.b + 1];
        }
        for (size_t k = 0; k < groups; ++k) m.linkStart[k + 1] += m.linkStart[k];
        m.links.resize(m.linkStart.back());
        std::vector<uint32_t> fill(m.linkStart.begin(), m.linkStart.end() - 1);
        for (const auto& s : links_) {
            m.links[fill[s.a]++] = {s.b, s.similarity};
            m.links[fill[s.b]++] = {s.a, s.similarity};
        }
        for (size_t k = 0; k < groups; ++k)
            std::sort(m.links.begin() + m.linkStart[k], m.links.begin() + m.linkStart[k + 1],
                      [](const NameMatches::Link& x, const NameMatches::Link& y) { return x.group < y.group; });
        return m;
    }

private:
    uint32_t groupSize(uint32_t k) const { return g_.memberStart[k + 1] - g_.memberStart[k]; }

public:
    const Grouping& grouping() const { return g_; }

private:

    // Merges the first rows of group `from` into the nearest partners of group `to`.
    void offer(uint32_t to, uint32_t from) {
        uint32_t* list = nearest_.data() + to * kNearestPartners;
        const size_t count = nearestCount_[to];
        const uint32_t* rows = g_.members.data() + g_.memberStart[from];
        const size_t offered = std::min<size_t>(kNearestPartners, groupSize(from));
        if (count == kNearestPartners && rows[0] > list[count - 1]) return;
        std::array<uint32_t, kNearestPartners> merged;
        size_t n = 0, x = 0, y = 0;
        while (n < kNearestPartners && (x < count || y < offered))
            merged[n++] = y == offered || (x < count && list[x] < rows[y]) ? list[x++] : rows[y++];
        std::copy_n(merged.begin(), n, list);
        nearestCount_[to] = static_cast<uint8_t>(n);
    }

    // Keeps the links of the lowest groups: at least budget_ of them, cut between two groups.
    void shrink() {
        auto low = [](const SimilarGroups& s) { return std::min(s.a, s.b); };
        std::sort(links_.begin(), links_.end(), [&](const SimilarGroups& x, const SimilarGroups& y) { return low(x) < low(y); });
        cutoff_ = low(links_[budget_ - 1]);
        links_.erase(std::find_if(links_.begin() + static_cast<ptrdiff_t>(budget_), links_.end(),
                                  [&](const SimilarGroups& s) { return low(s) > cutoff_; }),
                     links_.end());
        links_.shrink_to_fit();
        shrinkAt_ = std::max(2 * budget_, links_.size() + budget_);
    }

    Grouping g_;
    size_t budget_, shrinkAt_;
    std::vector<uint64_t> partners_;
    std::vector<uint32_t> nearest_;  // kNearestPartners per group, ascending
    std::vector<uint8_t> nearestCount_;
    std::vector<SimilarGroups> links_;
    uint32_t cutoff_ = UINT32_MAX;  // links of groups above this one are no longer kept
};

// ---- The similarity join over distinct compact names ------------------------------------------------
//
// Pass-Join style partition filter: for two names r, s with |r| <= |s| and distance at most
// t = maxDistance(|s|), each edit breaks at most one part of r, so cutting r into t + 1 + e parts
// leaves at least e + 1 parts ("need") that occur unchanged in s, each near its own position. Up to
// kMaxExtraParts extra parts keep common words such as "services" from making every name of that
// length a candidate.
//
// Names are indexed by their parts, one table per (length, t). Each name probes the tables of the
// lengths it can be similar to with its substrings near each part's position. A partner keeps `need`
// of its parts intact, hence at least one of any t + 1 of them: the probe walks the posting lists of
// only the t + 1 parts with the fewest postings and checks the other parts directly on each
// candidate, so a common word shared by thousands of names costs a lookup, not a walk. Each pair is
// found once, from its longer name (or, for equal lengths, the later one).
constexpr size_t kMaxExtraParts = 3;
constexpr size_t kMinPartLength = 3;
// Long names can be similar to names of many lengths, each with its own t: indexing a 1,000-character
// name under ~27 limits with ~160 parts each costs megabytes per name. Beyond this many limits a length
// gets one partition, cut for its largest t, and serves every smaller t too (a name within t edits
// keeps parts - t of any partition intact).
constexpr size_t kMaxTablesPerLength = 3;

size_t partsFor(size_t length, size_t limit) {
    return std::max(limit + 1, std::min(limit + 1 + kMaxExtraParts, length / kMinPartLength));
}

uint64_t segmentHash(size_t index, std::string_view segment) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(index);
    for (unsigned char c : segment) h = (h ^ c) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h | 1;  // 0 marks an empty slot; a collision only adds a candidate that the checks drop
}

struct Segment {
    size_t start, length;
};

Segment segmentOf(size_t length, size_t parts, size_t index) {
    // The first parts - length % parts segments are one shorter than the rest.
    const size_t base = length / parts, longer = length % parts, shortCount = parts - longer;
    if (index < shortCount) return {index * base, base};
    return {shortCount * base + (index - shortCount) * (base + 1), base + 1};
}

// The limits t under which names of `length` are indexed: one per distinct maxDistance of the
// lengths of their possible longer partners (l2 - maxDistance(l2) <= length).
template <class F>
void forEachIndexedLimit(size_t length, F f) {
    size_t last = 0;
    for (size_t l2 = length;; ++l2) {
        const size_t t = maxDistance(l2);
        if (l2 - t > length) break;
        if (t == 0 || t == last) continue;
        last = t;
        if (partsFor(length, t) <= length) f(t);  // shorter names cannot be cut and are compared directly
    }
}

// One small hash table per (length, t), so that the probes of names of one length touch a few
// tables that stay in cache.
class SegmentIndex {
public:
#pragma pack(push, 4)
    // A name indexed under a part, with its character set so that most candidates are rejected
    // while the list is read in order, before the name itself is touched.
    struct Posting {
        uint64_t signature;
        uint32_t position;
    };
#pragma pack(pop)
    struct Slot {
        uint64_t hash = 0;
        uint32_t begin = 0, end = 0;  // in the table's postings
    };
    struct Table {
        size_t parts = 0;  // the names of the table's length are cut into this many parts
        std::vector<Slot> slots;  // open addressing, size a power of two
        std::vector<Posting> postings;
    };

    // The tables are independent and are built side by side.
    SegmentIndex(const std::vector<std::string_view>& names, const std::vector<uint32_t>& lengthStart,
                 const std::vector<uint64_t>& signatures) {
        std::vector<std::pair<size_t, size_t>> jobs;  // (length, t the parts are cut for)
        std::vector<std::pair<uint64_t, size_t>> served;  // (length, t) -> job
        for (size_t l = 1; l + 1 < lengthStart.size(); ++l) {
            if (lengthStart[l] == lengthStart[l + 1]) continue;
            std::vector<size_t> limits;
            forEachIndexedLimit(l, [&](size_t t) { limits.push_back(t); });
            if (limits.empty()) continue;
            const bool shared = limits.size() > kMaxTablesPerLength;
            if (shared) jobs.emplace_back(l, limits.back());  // limits ascend
            for (size_t t : limits) {
                if (!shared) jobs.emplace_back(l, t);
                served.emplace_back((static_cast<uint64_t>(l) << 32) | t, jobs.size() - 1);
            }
        }
        tables_.resize(jobs.size());
        const unsigned workers = workersFor(names.size(), 20'000);
        std::vector<std::vector<std::pair<uint64_t, uint32_t>>> scratch(workers);
        forEachInParallel(jobs.size(), workers, [&](unsigned w, size_t job) {
            const auto [l, t] = jobs[job];
            const size_t parts = partsFor(l, t);
            auto& entries = scratch[w];
            entries.clear();
            for (uint32_t p = lengthStart[l]; p < lengthStart[l + 1]; ++p)
                for (size_t i = 0; i < parts; ++i) {
                    const Segment seg = segmentOf(l, parts, i);
                    entries.emplace_back(segmentHash(i, names[p].substr(seg.start, seg.length)), p);
                }
            std::sort(entries.begin(), entries.end());
            tables_[job] = buildTable(entries, signatures);
            tables_[job].parts = parts;
        });
        for (const auto& [key, job] : served) byKey_.emplace(key, &tables_[job]);
    }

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
    // `sorted`: (part hash, position) ascending.
    static Table buildTable(const std::vector<std::pair<uint64_t, uint32_t>>& sorted,
                            const std::vector<uint64_t>& signatures) {
        size_t unique = 0;
        for (size_t k = 0; k < sorted.size(); ++k) unique += k == 0 || sorted[k].first != sorted[k - 1].first;
        size_t capacity = 8;
        while (capacity < unique * 2) capacity *= 2;
        Table table;
        table.slots.resize(capacity);
        table.postings.reserve(sorted.size());
        for (const auto& e : sorted) table.postings.push_back({signatures[e.second], e.second});
        const size_t mask = capacity - 1;
        for (size_t k = 0; k < sorted.size();) {
            size_t end = k;
            while (end < sorted.size() && sorted[end].first == sorted[k].first) ++end;
            size_t at = sorted[k].first & mask;
            while (table.slots[at].hash != 0) at = (at + 1) & mask;
            table.slots[at] = {sorted[k].first, static_cast<uint32_t>(k), static_cast<uint32_t>(end)};
            k = end;
        }
        return table;
    }

    std::vector<Table> tables_;
    std::unordered_map<uint64_t, const Table*> byKey_;
};

std::vector<uint32_t> lengthStarts(const std::vector<std::string_view>& names) {
    const size_t maxLen = names.empty() ? 0 : names.back().size();
    std::vector<uint32_t> start(maxLen + 2, 0);
    for (const auto& n : names) ++start[n.size() + 1];
    for (size_t l = 0; l <= maxLen; ++l) start[l + 1] += start[l];
    return start;
}

class Join {
public:
    // names: sorted by length and stored back to back, so that the name at a position can be found
    // from its length alone.
    Join(const std::vector<std::string_view>& names, const JoinSettings& settings)
        : names_(names), settings_(settings), lengthStart_(lengthStarts(names)), signature_(characterSets(names)),
          index_(names, lengthStart_, signature_) {}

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
        std::array<uint64_t, 256> peq{};
        BlockPattern longPattern;  // names over 64 characters
    };

    void probe(uint32_t ps, Scratch& scratch, std::vector<Found>& out) const {
        const std::string_view s = names_[ps];
        const size_t l2 = s.size();
        const size_t t = maxDistance(l2);
        if (t == 0) return;  // only equal names, already grouped
        const uint32_t stamp = ps + 1;
        const bool bitParallel = l2 <= 64;
        if (bitParallel) setMasks(scratch.peq, s);
        else scratch.longPattern.assign(s);
        // Each character that one name has and the other lacks needs an edit of its own.
        const uint64_t sig = signature_[ps];
        auto sameCharacters = [&](uint64_t other) { return atMostBits(other & ~sig, t) && atMostBits(sig & ~other, t); };
        auto distance = [&](uint32_t pr, std::string_view r) {
            const size_t d = bitParallel ? myersBounded(scratch.peq, l2, r, t) : scratch.longPattern.distance(r, t);
            if (d <= t) out.push_back({pr, ps, static_cast<uint32_t>(d)});
        };
        auto verify = [&](uint32_t pr) {
            if (sameCharacters(signature_[pr])) distance(pr, names_[pr]);
        };
        const size_t shortest = l2 > t ? l2 - t : 1;
        for (size_t lr = shortest; lr <= l2; ++lr) {
            if (lengthStart_[lr] == lengthStart_[lr + 1] || lengthStart_[lr] >= ps) continue;
            const size_t delta = l2 - lr;
            const SegmentIndex::Table* const indexed = index_.table(lr, t);
            const uint32_t firstName = lengthStart_[lr], endName = std::min<uint32_t>(lengthStart_[lr + 1], ps);
            // Too short to cut, or so long that probing every part at every position costs more than
            // comparing with each earlier name of this length: compare directly. (Probing costs about
            // parts x (t + 1) lookups; a comparison l2 x the band's blocks.)
            if (!indexed || static_cast<double>(endName - firstName) * static_cast<double>(l2) *
                                    (static_cast<double>(2 * t + 1) / 64.0 + 1.0) <=
                                static_cast<double>(indexed->parts) * static_cast<double>(t + 1) * settings_.lookupCost) {
                for (uint32_t pr = firstName; pr < endName; ++pr) verify(pr);
                continue;
            }
            const SegmentIndex::Table& table = *indexed;
            const size_t parts = table.parts;
            const size_t need = parts - t;
            // An alignment within t edits has I - D = delta insertions minus deletions and I + D <= t,
            // so every intact part moves by -(t - delta) / 2 to (t + delta) / 2 positions.
            const size_t left = (t - delta) / 2, right = (t + delta) / 2;
            auto window = [&](const Segment& seg) {
                return std::pair<size_t, size_t>(seg.start > left ? seg.start - left : 0,
                                                 std::min(l2 - seg.length, seg.start + right));
            };
            const char* const firstOfLength = names_[lengthStart_[lr]].data();
            // Calls f(first, last) for each posting list of part i's window positions.
            auto lookUpPart = [&](size_t i, auto f) {
                const Segment seg = segmentOf(lr, parts, i);
                const auto [lo, hi] = window(seg);
                for (size_t start = lo; start <= hi; ++start) {
                    auto [first, last] = SegmentIndex::find(table, segmentHash(i, s.substr(start, seg.length)));
                    if (first != last) f(first, last);
                }
            };
            // Ordinary names keep every lookup's list; long names, whose parts and windows make
            // millions of lookups, look their lists up twice instead, so memory stays small.
            const bool keepLists = parts * (left + right + 1) <= settings_.maxKeptLookups;
            auto& ranges = scratch.ranges;
            ranges.clear();
            scratch.rangeStart.assign(1, 0);
            scratch.partPostings.assign(parts, 0);
            if (keepLists) {
                // The lookups miss the cache: hash every window first and fetch the slots ahead.
                auto& hashes = scratch.hashes;
                hashes.clear();
                for (size_t i = 0; i < parts; ++i) {
                    const Segment seg = segmentOf(lr, parts, i);
                    const auto [lo, hi] = window(seg);
                    for (size_t start = lo; start <= hi; ++start) {
                        hashes.push_back(segmentHash(i, s.substr(start, seg.length)));
                        SegmentIndex::prefetch(table, hashes.back());
                    }
                }
                for (size_t i = 0, h = 0; i < parts; ++i) {
                    const Segment seg = segmentOf(lr, parts, i);
                    const auto [lo, hi] = window(seg);
                    for (size_t start = lo; start <= hi; ++start) {
                        auto [first, last] = SegmentIndex::find(table, hashes[h++]);
                        if (first == last) continue;
                        ranges.push_back({first, last});
                        scratch.partPostings[i] += static_cast<size_t>(last - first);
                    }
                    scratch.rangeStart.push_back(ranges.size());
                }
            } else {
                for (size_t i = 0; i < parts; ++i)
                    lookUpPart(i, [&](const SegmentIndex::Posting* first, const SegmentIndex::Posting* last) {
                        scratch.partPostings[i] += static_cast<size_t>(last - first);
                    });
            }
            // A candidate keeps at least `need` of its parts intact, hence at least one of any t + 1
            // parts: scan the posting lists of the t + 1 parts with the fewest postings (common words
            // such as "services" fall in the others) and check the remaining parts on each candidate.
            auto& order = scratch.order;
            order.resize(parts);
            std::iota(order.begin(), order.end(), 0u);
            std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                return scratch.partPostings[a] != scratch.partPostings[b]
                           ? scratch.partPostings[a] < scratch.partPostings[b]
                           : a < b;
            });
            scratch.candidates.clear();
            const size_t scanned = t + 1;
            for (size_t k = 0; k < scanned; ++k) {
                const uint32_t i = order[k];
                auto walk = [&](const SegmentIndex::Posting* first, const SegmentIndex::Posting* last) {
                    for (const auto* at = first; at != last; ++at) {
                        const uint32_t pr = at->position;
                        if (pr >= ps) break;  // later names find this pair themselves
                        if (!sameCharacters(at->signature)) continue;
                        auto& mark = scratch.marks[pr];
                        if (mark.probe != stamp) {
                            mark = {stamp, 0, UINT32_MAX};
                            scratch.candidates.push_back(pr);
                            prefetchLine(firstOfLength + (pr - lengthStart_[lr]) * lr);
                        }
                        if (mark.lastPart == i) continue;
                        mark.lastPart = i;
                        ++mark.matched;
                    }
                };
                if (keepLists) {
                    for (size_t x = scratch.rangeStart[i]; x < scratch.rangeStart[i + 1]; ++x)
                        walk(ranges[x].first, ranges[x].last);
                } else {
                    lookUpPart(i, walk);
                }
            }
            for (const uint32_t pr : scratch.candidates) {
                size_t matched = scratch.marks[pr].matched;
                const char* const r = firstOfLength + (pr - lengthStart_[lr]) * lr;
                for (size_t k = scanned; k < parts && matched < need && matched + (parts - k) >= need; ++k) {
                    const Segment seg = segmentOf(lr, parts, order[k]);
                    const auto [lo, hi] = window(seg);
                    for (size_t start = lo; start <= hi; ++start)
                        if (equalBytes(s.data() + start, r + seg.start, seg.length)) {
                            ++matched;
                            break;
                        }
                }
                if (matched >= need) distance(pr, std::string_view(r, lr));
            }
        }
        if (bitParallel) clearMasks(scratch.peq, s);
    }

private:
    static std::vector<uint64_t> characterSets(const std::vector<std::string_view>& names) {
        std::vector<uint64_t> sets;
        sets.reserve(names.size());
        for (const auto& name : names) {
            uint64_t set = 0;
            for (unsigned char c : name) set |= uint64_t{1} << (c & 63);
            sets.push_back(set);
        }
        return sets;
    }

    const std::vector<std::string_view>& names_;
    const JoinSettings settings_;
    std::vector<uint32_t> lengthStart_;  // first position of each length
    std::vector<uint64_t> signature_;    // character set of each name
    SegmentIndex index_;
};

void joinGroups(const Grouping& g, MatchCollector& collector, const ProgressFn& progress, const JoinSettings& settings) {
    std::vector<uint32_t> order;
    for (uint32_t k = 0; k < g.count(); ++k)
        if (g.joinable(k)) order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t x, uint32_t y) { return g.text(x).size() < g.text(y).size(); });
    // A name whose length is out of reach of every other (the nearest lengths suffice, as
    // l - maxDistance(l) never decreases) pairs with none: leaving it out keeps a lone very long
    // name from costing the join memory in proportion to its length.
    std::vector<uint32_t> reachable;
    reachable.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t l = g.text(order[i]).size();
        const bool below = i > 0 && l - maxDistance(l) <= g.text(order[i - 1]).size();
        const size_t next = i + 1 < order.size() ? g.text(order[i + 1]).size() : 0;
        if (below || (i + 1 < order.size() && next - maxDistance(next) <= l)) reachable.push_back(order[i]);
    }
    order = std::move(reachable);
    // One buffer in join order: names of similar length, compared together, sit together in memory.
    std::string buffer;
    size_t bytes = 0;
    for (uint32_t k : order) bytes += g.text(k).size();
    buffer.reserve(bytes);
    for (uint32_t k : order) buffer += g.text(k);
    std::vector<std::string_view> names;
    names.reserve(order.size());
    for (size_t k = 0, at = 0; k < order.size(); at += g.text(order[k]).size(), ++k)
        names.emplace_back(buffer.data() + at, g.text(order[k]).size());

    const Join join(names, settings);
    // Chunks of up to 256 names, fewer when they are long, so that a few long names still spread
    // over the cores.
    std::vector<size_t> chunkStart = {0};
    for (size_t p = 0, count = 0, bytes = 0; p < names.size(); ++p) {
        if (count == 256 || bytes >= 256 * 64) {
            chunkStart.push_back(p);
            count = bytes = 0;
        }
        ++count;
        bytes += names[p].size();
    }
    chunkStart.push_back(names.size());
    const size_t chunks = chunkStart.size() - 1;
    const unsigned workers = workersFor(chunks, 8);
    std::vector<std::unique_ptr<Join::Scratch>> scratch(workers);
    std::atomic<size_t> doneChunks{0};
    std::mutex collecting;
    forEachInParallel(chunks, workers, [&](unsigned w, size_t c) {
        if (!scratch[w]) scratch[w] = std::make_unique<Join::Scratch>(names.size());
        auto& found = scratch[w]->found;
        found.clear();
        for (size_t p = chunkStart[c]; p < chunkStart[c + 1]; ++p) join.probe(static_cast<uint32_t>(p), *scratch[w], found);
        {
            // Each chunk's pairs are folded in at once, so memory stays bounded however many there are.
            const std::lock_guard lock(collecting);
            for (const auto& x : found) {
                const size_t longer = std::max(names[x.r].size(), names[x.s].size());
                collector.add({order[x.r], order[x.s], similarityOf(x.distance, longer)});
            }
        }
        const size_t done = doneChunks.fetch_add(1) + 1;
        // Only the calling thread reports progress.
        if (w == 0 && progress) progress("Comparing vendor names", static_cast<double>(done) / chunks);
    });

}

} // namespace

size_t editDistance(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    std::iota(prev.begin(), prev.end(), size_t{0});
    for (size_t r = 1; r <= a.size(); ++r) {
        cur[0] = r;
        for (size_t c = 1; c <= b.size(); ++c) {
            size_t sub = prev[c - 1] + (a[r - 1] == b[c - 1] ? 0 : 1);
            cur[c] = std::min({cur[c - 1] + 1, prev[c] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

size_t boundedEditDistance(std::string_view a, std::string_view b, size_t limit) {
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > limit) return limit + 1;
    if (a.empty()) return 0;
    if (a.size() > 64) {
        BlockPattern pattern;
        pattern.assign(a);
        return pattern.distance(b, limit);
    }
    std::array<uint64_t, 256> peq{};
    setMasks(peq, a);
    return myersBounded(peq, a.size(), b, limit);
}

double nameSimilarity(std::string_view a, std::string_view b) {
    return similarityOfCompact(compactForm(a), compactForm(b));
}

std::vector<LookalikePair> lookalikePairsAllPairs(const std::vector<std::string>& nameKeys) {
    std::vector<std::string> compact;
    compact.reserve(nameKeys.size());
    for (const auto& k : nameKeys) compact.push_back(compactForm(k));
    std::vector<LookalikePair> out;
    const auto n = static_cast<uint32_t>(nameKeys.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (nameKeys[i].empty()) continue;
        for (uint32_t j = i + 1; j < n; ++j) {
            if (nameKeys[j].empty()) continue;
            double s = nameKeys[i] == nameKeys[j] ? 1.0 : similarityOfCompact(compact[i], compact[j]);
            if (s >= kLookalikeThreshold) out.push_back({i, j, s});
        }
    }
    return out;
}

NameMatches matchNames(const std::vector<std::string>& nameKeys, const ProgressFn& progress) {
    return matchNamesWith(nameKeys, progress, JoinSettings{});
}

NameMatches matchNamesWith(const std::vector<std::string>& nameKeys, const ProgressFn& progress,
                           const JoinSettings& settings) {
    MatchCollector collector(groupRows(nameKeys), settings.linkBudget);
    // The join reads the grouping while the collector owns it; both live until the join ends.
    joinGroups(collector.grouping(), collector, progress, settings);
    return std::move(collector).finish();
}

NameMatches matchNamesAllPairs(const std::vector<std::string>& nameKeys, const ProgressFn&) {
    MatchCollector collector(groupRows(nameKeys), SIZE_MAX / 4);
    const Grouping& g = collector.grouping();
    for (const auto& p : lookalikePairsAllPairs(nameKeys)) {
        const uint32_t a = g.groupOf[p.i], b = g.groupOf[p.j];
        // Each pair of groups once, from the first row of the earlier-numbered group.
        if (a < b && g.members[g.memberStart[a]] == p.i && g.members[g.memberStart[b]] == p.j)
            collector.add({a, b, p.similarity});
    }
    return std::move(collector).finish();
}

std::vector<LookalikePair> expandPairs(const NameMatches& m) {
    if (m.linksCompleteThrough != NameMatches::kNoGroup) throw std::logic_error("expandPairs needs every link");
    std::vector<LookalikePair> out, row;
    for (uint32_t i = 0; i < m.groupOf.size(); ++i) {
        const uint32_t g = m.groupOf[i];
        if (g == NameMatches::kNoGroup) continue;
        row.clear();
        for (uint32_t k = m.memberStart[g]; k < m.memberStart[g + 1]; ++k)
            if (m.members[k] > i) row.push_back({i, m.members[k], 1.0});
        for (uint32_t l = m.linkStart[g]; l < m.linkStart[g + 1]; ++l) {
            const auto& link = m.links[l];
            for (uint32_t k = m.memberStart[link.group]; k < m.memberStart[link.group + 1]; ++k)
                if (m.members[k] > i) row.push_back({i, m.members[k], link.similarity});
        }
        std::sort(row.begin(), row.end(), [](const LookalikePair& a, const LookalikePair& b) { return a.j < b.j; });
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<LookalikePair> lookalikePairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress) {
    return expandPairs(matchNames(nameKeys, progress));
}

} // namespace corvanel::audit
