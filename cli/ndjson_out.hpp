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

inline constexpr int kNdjsonSchemaVersion = 3;

struct NdjsonInput {
    std::string role;  // "vendors" or "staff"
    std::string file;
    std::optional<uint64_t> bytes;  // unknown for the built-in sample
};

// The run's findings and issues against a baseline (see baseline.hpp).
struct BaselineMarks {
    std::string file;                  // the baseline as named in messages
    std::vector<bool> findingKnown;    // per finding, in result order
    std::vector<bool> issueKnown;      // per issue, in AuditParts::issues order
    struct Resolved {
        bool finding;  // else a row issue
        uint64_t id;
        std::string kind;
    };
    std::vector<Resolved> resolved;  // in the baseline, gone from the run; by id
    size_t knownFindings() const;
    size_t knownIssues() const;
};

struct NdjsonOptions {
    std::string toolVersion;
    std::vector<NdjsonInput> inputs;
    const BaselineMarks* baseline = nullptr;
    bool onlyNew = false;       // leave out findings the baseline knows
    bool findingsOnly = false;  // no row lines
};

// A finding's stable id: a hash of its kind, its vendors' keys (sorted) and the matched value, the
// same in every run and under any row order.
uint64_t findingId(const AuditParts& parts, const FindingPart& finding);
// A row issue's stable id: a hash of its kind, its vendor's key, its subject and the facts its review
// fingerprint covers (what the row line's "review" holds).
uint64_t issueId(std::string_view kind, std::string_view vendor, std::string_view subject, std::string_view fact0,
                 std::string_view fact1);
uint64_t issueId(const AuditParts& parts, const IssuePart& issue);
// An id as written: 16 lowercase hex digits.
std::string idText(uint64_t id);

void writeAuditNdjson(const TableMap& tables, const ColumnChoices& choices, const AuditResult& result,
                      const NdjsonOptions& options, const std::function<void(std::string_view)>& sink);

} // namespace corvanel::cli
