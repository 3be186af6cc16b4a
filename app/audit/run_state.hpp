// Working state of one audit run, shared by the vendor checks and the employee cross-check.
#pragma once
#include "audit/audit.hpp"
#include "audit/texts.hpp"
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

// Whether a text mentions a bank account, a tax ID or an employee: an issue that does, vendor and
// employee labels inside it included, makes its row high risk. None of the three contains ", " or
// can begin in an issue's lead ("Shares phone with ", "Name looks like "), so an issue mentions one
// exactly when its lead or one of the labels it names does.
inline bool mentionsHighRisk(std::string_view text) {
    return text.find("bank account") != std::string_view::npos || text.find("tax ID") != std::string_view::npos ||
           text.find("employee") != std::string_view::npos;
}

struct RunState {
    const intake::DataTable& vendors;
    const ColumnChoices& choices;
    // What the texts are made of. During the run parts.labels holds the label in texts of every row
    // and parts.issues the issues in the order they were found.
    AuditParts parts;
    TextPool wholeLabels;  // every row's whole label, only when some are cut in texts
    struct RowIssues {
        uint32_t count = 0;
        bool highRisk = false;  // an issue about a bank account, a tax ID or an employee
    };
    std::vector<RowIssues> issues;      // per row
    std::vector<uint32_t> flaggedOrder; // rows in the order they were first flagged
    std::vector<Severity> findingSeverities;  // production order, parts.findings beside them

    RunState(const intake::DataTable& table, const ColumnChoices& columnChoices)
        : vendors(table), choices(columnChoices), issues(table.rowCount()) {}

    // Adds an issue. Where its English text abbreviates it (labels cut, vendors counted instead of
    // named), `hiddenHighRisk` tells whether the part left out mentions a high-risk subject.
    void addIssue(IssuePart issue, bool hiddenHighRisk = false) {
        RowIssues& r = issues[issue.row];
        if (r.count == 0) flaggedOrder.push_back(issue.row);
        r.count += issueWeight(issue);
        r.highRisk = r.highRisk || hiddenHighRisk;
        parts.issues.push_back(issue);
    }

    // Adds a finding; its texts are rendered once the run is complete (see analyzeVendorsWith).
    void addFinding(Severity severity, const FindingPart& part) {
        parts.findings.push_back(part);
        findingSeverities.push_back(severity);
    }

    // A row's whole label (in the table), and as named inside texts (see kMaxLabelBytesInText).
    std::string_view label(uint32_t row) const { return wholeLabels.size() ? wholeLabels[row] : parts.labels[row]; }
    std::string_view labelInText(uint32_t row) const { return parts.labels[row]; }

    // Whether the row's whole label mentions a high-risk subject (its cut form in texts may not).
    bool labelHighRisk(uint32_t row) const { return !highRiskLabels.empty() && highRiskLabels[row]; }
    std::vector<bool> highRiskLabels;  // per row; empty when no label mentions one

    // The chosen column key of a field ("" when unmapped or absent).
    std::string choice(std::string_view field) const {
        const std::string* c = choices.find(field);
        return c ? *c : std::string();
    }
};

// Finds the look-alike names: matchNames, or matchNamesAllPairs where tests compare against it.
using NameMatcher = NameMatches (*)(const std::vector<std::string>&, const ProgressFn&, const RowMarks&);

// analyzeVendors with the given matcher.
AuditResult analyzeVendorsWith(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress,
                               NameMatcher matcher);

// The employee cross-check, run only when a staff table is loaded, in two steps: finding the vendor
// values an employee holds, which only reads the tables and the choices (so it runs beside the name
// comparison), then adding their issues and findings in vendor row order.
struct EmployeeHits {
    struct Probe {
        std::string column;  // the vendor column key compared
        ptrdiff_t index;     // its position, or -1 when the table lacks it
        bool address;        // compared as an address
        PartKind kind;
    };
    struct Hit {
        uint32_t vendorRow;
        uint32_t probe;     // index in probes
        uint32_t employee;  // row of the employee list
        std::string key;    // the normalised value both hold
        std::string label;  // the employee's label as named in texts
    };
    std::vector<Probe> probes;
    std::vector<Hit> hits;  // by vendor row, then probe
};
EmployeeHits findEmployeeHits(const RunState& state, const intake::DataTable& staff);
void addEmployeeIssues(RunState& state, const EmployeeHits& hits);

} // namespace corvanel::audit
