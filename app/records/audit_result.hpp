// The immutable outcome of one run: ready-to-show English texts, their tones and severities, and the
// parts every text is rendered from.
// Built once on the worker that ran the checks; shared as std::shared_ptr<const AuditResult>.
#pragma once
#include "records/audit_parts.hpp"
#include "records/severity.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel {

enum class Tone { neutral, good, warn, bad };

constexpr std::string_view toneName(Tone t) {
    switch (t) {
    case Tone::neutral: return "neutral";
    case Tone::good: return "good";
    case Tone::warn: return "warn";
    case Tone::bad: return "bad";
    }
    return "neutral";
}

struct Metric {
    std::string label;  // English caption
    std::string value;  // formatted count or "NN%"
    Tone tone = Tone::neutral;
    int64_t number = 0;    // the value as a number, for other languages' formats
    bool percent = false;  // number is a whole percentage
    bool operator==(const Metric&) const = default;
};

struct Finding {
    Severity severity = Severity::info;
    std::string title;
    std::string detail;
    std::optional<std::string> amount;
    bool operator==(const Finding&) const = default;
};

struct IssueTable {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;       // one text per column
    std::vector<std::optional<Severity>> rowSeverities; // same length as rows
    bool operator==(const IssueTable&) const = default;
};

struct AuditResult {
    std::vector<Metric> metrics;
    std::string summary;
    std::vector<Finding> findings;  // sorted by severity, stable
    std::vector<IssueTable> tables;
    AuditParts parts;  // of the findings and of the first table's rows and details
    bool operator==(const AuditResult&) const = default;
};

} // namespace corvanel
