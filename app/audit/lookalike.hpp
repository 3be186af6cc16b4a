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

// Levenshtein distance over bytes (insert, delete, substitute cost 1).
size_t editDistance(std::string_view a, std::string_view b);

// 1 - editDistance / longer length over the keys lower-cased with everything but a-z and 0-9 removed;
// 0 when either is empty.
double nameSimilarity(std::string_view a, std::string_view b);

struct LookalikePair {
    uint32_t i;  // i < j, rows of the vendor table
    uint32_t j;
    double similarity;
    bool operator==(const LookalikePair&) const = default;
};

// Every pair of rows whose non-empty name keys are equal or at least 0.85 similar, ordered by i then j.
// Compares all pairs; the reference that faster joins are checked against.
std::vector<LookalikePair> lookalikePairsAllPairs(const std::vector<std::string>& nameKeys);

// Same pairs as lookalikePairsAllPairs, found faster. Reports progress as a fraction of the work.
std::vector<LookalikePair> lookalikePairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress = {});

} // namespace corvanel::audit
