// An earlier ndjson output read as the baseline of a run: the ids of its findings and row issues
// (ids only, never the lines), and what its header says about how it was made.
#pragma once
#include "ndjson_out.hpp"

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvanel::cli {

struct Baseline {
    enum class Of : uint8_t { finding, issue };
    struct Entry {
        Of of;
        std::string kind;
    };
    std::unordered_map<uint64_t, Entry> entries;  // by id (16 hex digits as a number)
    std::vector<std::pair<std::string, std::string>> inputs;   // role, file name
    std::vector<std::pair<std::string, std::string>> mapping;  // field, column key ("" unmapped)
    bool hasFinding(uint64_t id) const;
    bool hasIssue(uint64_t id) const;
};

// Reads the text line by line (no size limit; one line in memory at a time). Throws
// std::runtime_error with the sentence the user reads when the text is not a whole ndjson output of
// this program that holds all findings: not JSON, no header, written with --only-new, or with fewer
// or more lines than its header counts (a file cut short).
Baseline readBaseline(std::istream& in);

// Marks the run's findings and issues known or new against the baseline, and lists the baseline's
// findings and issues that are gone. `file` names the baseline in the header.
BaselineMarks markAgainst(const AuditParts& parts, const Baseline& baseline, const std::string& file);

// The id of a finding or issue as written ("0123456789abcdef"), or nothing when it is not one.
bool parseId(std::string_view text, uint64_t& id);

} // namespace corvanel::cli
