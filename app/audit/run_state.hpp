// Working state of one audit run, shared by the vendor checks and the employee cross-check.
#pragma once
#include "audit/audit.hpp"
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

struct RunState {
    const intake::DataTable& vendors;
    const ColumnChoices& choices;
    std::vector<std::string> labels;             // vendorLabel of every row
    // A row's issues, kept as the table shows them (joined by "; ") rather than one string each: a
    // run over 200,000 placeholder-filled rows adds millions of issues.
    struct RowIssues {
        std::string details;
        uint32_t count = 0;
        bool highRisk = false;  // an issue about a bank account, a tax ID or an employee
    };
    std::vector<RowIssues> issues; // per row
    std::vector<uint32_t> flaggedOrder;          // rows in the order they were first flagged
    std::vector<Finding> findings;               // production order

    RunState(const intake::DataTable& table, const ColumnChoices& columnChoices)
        : vendors(table), choices(columnChoices), issues(table.rowCount()) {}

    void addIssue(uint32_t row, std::string_view text) {
        RowIssues& r = issues[row];
        if (r.count == 0) flaggedOrder.push_back(row);
        else r.details += "; ";
        r.details += text;
        ++r.count;
        r.highRisk = r.highRisk || text.find("bank account") != std::string_view::npos ||
                     text.find("tax ID") != std::string_view::npos || text.find("employee") != std::string_view::npos;
    }

    // The chosen column key of a field ("" when unmapped or absent).
    std::string choice(std::string_view field) const {
        const std::string* c = choices.find(field);
        return c ? *c : std::string();
    }
};

// Finds the look-alike names: matchNames, or matchNamesAllPairs where tests compare against it.
using NameMatcher = NameMatches (*)(const std::vector<std::string>&, const ProgressFn&);

// analyzeVendors with the given matcher.
AuditResult analyzeVendorsWith(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress,
                               NameMatcher matcher);

// Adds the employee-match issues and findings. Runs only when a staff table is loaded.
void checkEmployees(RunState& state, const intake::DataTable& staff);

} // namespace corvanel::audit
