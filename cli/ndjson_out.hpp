// The audit as data: one JSON object per line (a header, one line per finding, one per flagged vendor
// row), built from the result's parts, never from its English texts. The schema is in the README.
#pragma once
#include "records/audit_result.hpp"
#include "records/tool_descriptor.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvanel::cli {

inline constexpr int kNdjsonSchemaVersion = 1;

struct NdjsonInput {
    std::string role;  // "vendors" or "staff"
    std::string file;
    std::optional<uint64_t> bytes;  // unknown for the built-in sample
};

struct NdjsonOptions {
    std::string toolVersion;
    std::vector<NdjsonInput> inputs;
    const std::unordered_set<std::string>* baseline = nullptr;  // finding ids of an earlier run
    bool onlyNew = false;  // leave out findings the baseline knows
};

// A finding's stable id: a hash of its kind, its vendors' keys (sorted) and the matched value, the
// same in every run and under any row order.
std::string findingId(const AuditParts& parts, const FindingPart& finding);

void writeAuditNdjson(const TableMap& tables, const ColumnChoices& choices, const AuditResult& result,
                      const NdjsonOptions& options, const std::function<void(std::string_view)>& sink);

// The finding ids of an ndjson text written by writeAuditNdjson. Throws std::runtime_error naming
// the line when a line is not JSON.
std::unordered_set<std::string> baselineIds(std::string_view ndjson);

} // namespace corvanel::cli
