// Look-alike vendor names: edit-distance similarity of name keys at or above 0.85.
#pragma once
#include "records/tool_descriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

inline constexpr double kLookalikeThreshold = 0.85;

// Partners of a row kept by name: a row names its first kMaxLookalikeIssuesPerRow look-alikes, so the
// smallest kMaxLookalikeIssuesPerRow + 1 rows of its group and linked groups (itself included) suffice.
inline constexpr size_t kMaxLookalikeIssuesPerRow = 20;
inline constexpr size_t kNearestPartners = kMaxLookalikeIssuesPerRow + 1;
// "Possible duplicate vendor" findings of one run, listed in pair order.
inline constexpr size_t kMaxLookalikeFindings = 100'000;
// Links between groups held at most (twice this many, or one more group's worth). Names such as
// "Supplier 000001" ... "Supplier 200000" are each similar to hundreds of others: tens of millions of
// links that would exhaust memory. Beyond the budget only the links of the lowest-numbered groups are
// kept, which always cover the first kMaxLookalikeFindings pairs in row order.
inline constexpr size_t kLinkBudget = 500'000;
static_assert(kLinkBudget >= kMaxLookalikeFindings);

// Levenshtein distance over bytes (insert, delete, substitute cost 1).
size_t editDistance(std::string_view a, std::string_view b);

// The distance when it is at most `limit`, otherwise some value above `limit` (bit-parallel, stops early).
size_t boundedEditDistance(std::string_view a, std::string_view b, size_t limit);

// 1 - editDistance / longer length over the keys lower-cased with everything but a-z and 0-9 removed;
// 0 when either is empty.
double nameSimilarity(std::string_view a, std::string_view b);

struct LookalikePair {
    uint32_t i;  // i < j, rows of the vendor table
    uint32_t j;
    double similarity;
    bool operator==(const LookalikePair&) const = default;
};

// Every look-alike pair, stored compactly: rows whose names are equal once spaces are ignored form one
// group (all pairs inside it are 100 % similar), and groups whose names are similar enough are linked.
// The pairs are then all (row, row) combinations inside a group and across a link. Thousands of equal
// names thus cost one group instead of millions of pairs. Partner counts and nearest partners are
// exact for every group; links are complete up to linksCompleteThrough (see kLinkBudget).
struct NameMatches {
    static constexpr uint32_t kNoGroup = UINT32_MAX;
    struct Link {
        uint32_t group;
        double similarity;
        bool operator==(const Link&) const = default;
    };
    std::vector<uint32_t> groupOf;      // per row; kNoGroup for an empty name key
    std::vector<uint32_t> memberStart;  // rows of group g: members[memberStart[g], memberStart[g + 1]), ascending
    std::vector<uint32_t> members;
    std::vector<uint64_t> partners;     // per group: number of look-alike partners of each of its rows
    std::vector<uint32_t> nearestStart; // per group with partners: nearest[nearestStart[g], nearestStart[g + 1])
    std::vector<uint32_t> nearest;      //   the kNearestPartners smallest rows of it and its linked groups
    std::vector<uint32_t> linkStart;    // similar groups of g: links[linkStart[g], linkStart[g + 1]), by group
    std::vector<Link> links;
    // Per group, when the caller marked rows: the marked rows among its own members and those of its
    // linked groups (a row's marked partners are this less itself). Exact like the partner counts.
    std::vector<uint32_t> markedPartners;
    // Groups up to this one have all their links (kNoGroup: every group). Every row before the first
    // row of the next group has all its pairs, and those are at least kMaxLookalikeFindings.
    uint32_t linksCompleteThrough = kNoGroup;

    size_t groupCount() const { return memberStart.empty() ? 0 : memberStart.size() - 1; }
    size_t groupSize(uint32_t g) const { return memberStart[g + 1] - memberStart[g]; }
    bool linksComplete(uint32_t g) const { return linksCompleteThrough == kNoGroup || g <= linksCompleteThrough; }
};

// Rows the caller wants counted among each group's partners: empty, or one flag per name key.
using RowMarks = std::vector<bool>;

// Groups numbered by their first row. Finds the similar groups with a partition (pigeonhole) filter
// and verifies candidates with a bounded bit-parallel edit distance, on all cores; the outcome equals
// comparing every pair. Reports progress as "Comparing vendor names".
NameMatches matchNames(const std::vector<std::string>& nameKeys, const ProgressFn& progress = {},
                       const RowMarks& marked = {});

// How matchNames trades memory and time; the defaults suit every input, other values are for tests.
struct JoinSettings {
    size_t linkBudget = kLinkBudget;
    // A probe whose parts and windows make at most this many lookups keeps their posting lists
    // between counting and scanning; longer names look them up twice.
    size_t maxKeptLookups = size_t{1} << 18;
    // Cost of one lookup in bit-parallel block steps: a name compares directly with the earlier names
    // of a length when that is cheaper than probing (0: always probe where possible).
    double lookupCost = 8.0;
    // Cost of walking one posting in vector steps of the batched comparison (one name of up to 16
    // characters is a sixteenth of a step per text character): a probe whose postings cost more than
    // comparing with every earlier name of the length does that instead (0: never).
    double postingCost = 2.0;
    // Cost of building a length's batch, in the same steps per name of the length: a length is batched
    // once its probes' postings have cost that much more than comparing (0: as soon as one has).
    double batchBuildCost = 64.0;
    // Count bits with the processor's instruction where it has one (false: the portable loop).
    bool bitCountInstruction = true;
};

NameMatches matchNamesWith(const std::vector<std::string>& nameKeys, const ProgressFn& progress,
                           const JoinSettings& settings, const RowMarks& marked = {});

// The same, built from lookalikePairsAllPairs: the reference for tests.
NameMatches matchNamesAllPairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress = {},
                               const RowMarks& marked = {});

// All pairs the matches stand for, ordered by i then j. Needs complete links (throws std::logic_error).
std::vector<LookalikePair> expandPairs(const NameMatches& matches);

// Every pair of rows whose non-empty name keys are equal or at least 0.85 similar, ordered by i then j.
// Compares all pairs; the reference that faster joins are checked against.
std::vector<LookalikePair> lookalikePairsAllPairs(const std::vector<std::string>& nameKeys);

// Same pairs as lookalikePairsAllPairs, found with matchNames.
std::vector<LookalikePair> lookalikePairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress = {});

} // namespace corvanel::audit
