// Working state of one audit run, shared by the vendor checks and the employee cross-check.
#pragma once
#include "audit/audit.hpp"
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <string>
#include <vector>

namespace corvanel::audit {

struct RunState {
    const intake::DataTable& vendors;
    const ColumnChoices& choices;
    std::vector<std::string> labels;             // vendorLabel of every row
    std::vector<std::vector<std::string>> issues; // per row
    std::vector<uint32_t> flaggedOrder;          // rows in the order they were first flagged
    std::vector<Finding> findings;               // production order

    RunState(const intake::DataTable& table, const ColumnChoices& columnChoices)
        : vendors(table), choices(columnChoices), issues(table.rowCount()) {}

    void addIssue(uint32_t row, std::string text) {
        if (issues[row].empty()) flaggedOrder.push_back(row);
        issues[row].push_back(std::move(text));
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
