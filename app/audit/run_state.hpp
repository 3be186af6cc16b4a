// Working state of one audit run, shared by the vendor checks and the employee cross-check.
#pragma once
#include "audit/audit.hpp"
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

// `text` when it has at most `limit` bytes, else its longest start of at most limit - 3 bytes that
// ends on a character boundary, followed by "…".
std::string cutToFit(std::string_view text, size_t limit);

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
    std::vector<std::string> labels;             // vendorLabel of every row
    // A row's issues, kept as the table shows them (joined by "; ") rather than one string each: a
    // run over 200,000 placeholder-filled rows adds millions of issues.
    struct RowIssues {
        std::string details;    // at most kMaxDetailsBytes
        uint32_t count = 0;
        uint32_t folded = 0;    // issues left out of details
        bool highRisk = false;  // an issue about a bank account, a tax ID or an employee
    };
    std::vector<RowIssues> issues; // per row
    std::vector<uint32_t> flaggedOrder;          // rows in the order they were first flagged
    std::vector<Finding> findings;               // production order

    RunState(const intake::DataTable& table, const ColumnChoices& columnChoices)
        : vendors(table), choices(columnChoices), issues(table.rowCount()) {}

    // Adds an issue as the row's details show it. Where `text` abbreviates the issue (labels cut,
    // vendors counted instead of named), `hiddenHighRisk` tells whether the part left out mentions a
    // high-risk subject, and `stands` how many issues `text` stands for.
    void addIssue(uint32_t row, std::string_view text, bool hiddenHighRisk = false, uint32_t stands = 1) {
        RowIssues& r = issues[row];
        if (r.count == 0) {
            flaggedOrder.push_back(row);
            r.details = cutToFit(text, kMaxDetailsBytes);
        } else if (r.folded == 0 && r.details.size() + 2 + text.size() <= kMaxDetailsBytes) {
            r.details += "; ";
            r.details += text;
        } else {
            r.folded += stands;
        }
        r.count += stands;
        r.highRisk = r.highRisk || hiddenHighRisk || mentionsHighRisk(text);
    }

    // A label as named inside a text (see kMaxLabelBytesInText).
    const std::string& labelInText(uint32_t row) const { return shortLabels.empty() ? labels[row] : shortLabels[row]; }
    std::vector<std::string> shortLabels;  // labels cut for texts; empty when no label is that long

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

// Adds the employee-match issues and findings. Runs only when a staff table is loaded.
void checkEmployees(RunState& state, const intake::DataTable& staff);

} // namespace corvanel::audit
