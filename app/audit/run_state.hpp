// Working state of one audit run and the steps that fill it. The checks run in two steps: finding,
// which only reads the tables and the choices (so it runs on another thread beside the name
// comparison), then adding the issues and findings in the fixed order (shared details, look-alikes,
// missing details, employees). The issue table and the texts are made last (issue_table.cpp).
//
// REQUIRES: the tables and choices a RunState refers to outlive it and do not change during the run;
// a RunState is used by one thread at a time, except that the finding steps may read it (const) on
// another thread while the labels are made and the names compared.
#pragma once
#include "audit/audit.hpp"
#include "audit/equal_keys.hpp"
#include "audit/texts.hpp"
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

// A field's column in the vendor table: the field may be left unmapped, or mapped to a key the table
// lacks, whose cells then all read as "".
struct FieldColumn {
    bool mapped = false;
    std::optional<size_t> index;  // set when mapped to a column the table has

    static FieldColumn of(const intake::DataTable& table, std::string_view key) {
        if (key.empty()) return {};
        const ptrdiff_t c = table.columnIndex(key);
        return {true, c < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(c))};
    }
    std::string_view cell(const intake::DataTable& table, size_t row) const {
        return index ? table.cell(row, *index) : std::string_view();
    }
};

// Finds the look-alike names: matchNames, or matchNamesAllPairs where tests compare against it.
using NameMatcher = NameMatches (*)(const std::vector<std::string>&, const ProgressFn&, const RowMarks&);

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

    // Adds an issue. `namesHighRisk` tells whether a vendor the issue names or counts has a whole
    // label that mentions a high-risk subject (labelHighRisk): its text, written out in full, would
    // mention one. What the issue's lead says is added from its kind when the table is made.
    void addIssue(IssuePart issue, bool namesHighRisk = false) {
        assert(issue.row < issues.size());
        RowIssues& r = issues[issue.row];
        if (r.count == 0) flaggedOrder.push_back(issue.row);
        r.count += issueWeight(issue);
        r.highRisk = r.highRisk || namesHighRisk;
        parts.issues.push_back(issue);
    }

    // Adds a finding, as serious as its kind; its texts are rendered once the run is complete (see
    // analyzeVendorsWith).
    void addFinding(const FindingPart& part) {
        parts.findings.push_back(part);
        findingSeverities.push_back(kindInfo(part.kind).findingSeverity);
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
    FieldColumn column(std::string_view field) const { return FieldColumn::of(vendors, choice(field)); }
};

// Every row's label ("ID name", or the name where no ID column is mapped) into state.parts.labels
// (cut for texts; the whole ones kept in wholeLabels when some are cut), and the rows whose label
// mentions a high-risk subject.
void makeLabels(RunState& state, const FieldColumn& id, const FieldColumn& name);

// The shared identifiers: the rows of each shared kind's field grouped by equal keys, then one issue
// per row of a group and one finding per group.
struct SharedField {
    PartKind kind;
    std::optional<size_t> column;  // none when unmapped or absent: nothing can group
    RowGroups groups;
    TextPool keys;                 // the key each group shares
};
std::vector<SharedField> groupSharedIdentifiers(const RunState& state);
void addSharedIdentifierIssues(RunState& state, std::vector<SharedField>& fields);

// The look-alike names: the name comparison (keeping every row's name key in `nameKeys`), then the
// issues per row and the findings per pair.
NameMatches matchVendorNames(const RunState& state, const ProgressFn& progress, NameMatcher matcher, TextPool& nameKeys);
void addLookalikeIssues(RunState& state, const NameMatches& matches);
// How many look-alike pairs the matches stand for, and how many issues addLookalikeIssues adds.
uint64_t lookalikePairCount(const NameMatches& matches);
size_t lookalikeIssueCount(const NameMatches& matches);

// The missing details: per row, one bit per missing kind found (in kind order), then their issues.
std::vector<uint8_t> findMissingDetails(const RunState& state);
void addMissingDetailIssues(RunState& state, const std::vector<uint8_t>& missing);

// The review keys of flagged rows (empty for the others): the ID where an ID column is mapped, else
// the name key; keeps the name keys of flagged rows only.
void addReviewKeys(RunState& state, TextPool& nameKeys, const FieldColumn& id);
// Findings by severity, stable.
void sortFindings(RunState& state);
// Orders the issues by row, completes the rows' severities and renders the issue table and the
// findings' texts. The labels in texts must name flagged rows only by now.
IssueTable renderTexts(RunState& state, std::vector<Finding>& findings);

// analyzeVendors with the given matcher.
AuditResult analyzeVendorsWith(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress,
                               NameMatcher matcher);

// The employee cross-check, run only when a staff table is loaded, in two steps: finding the vendor
// values an employee holds, which only reads the tables and the choices (so it runs beside the name
// comparison), then adding their issues and findings in vendor row order.
struct EmployeeHits {
    struct Probe {
        std::string column;           // the vendor column key compared
        std::optional<size_t> index;  // its position, none when the table lacks it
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
