#include "audit/audit.hpp"
#include "audit/run_state.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace corvanel::audit {
namespace {

const std::string kMiddleDot = " \xC2\xB7 ";     // " · "
const std::string kAlmostEqual = " \xE2\x89\x88 "; // " ≈ "

std::string vendorLabel(const intake::DataTable& t, size_t row, ptrdiff_t idColumn, ptrdiff_t nameColumn) {
    std::string_view name = nameColumn < 0 ? std::string_view() : t.cell(row, nameColumn);
    if (idColumn == -2) return std::string(name);  // id field not mapped
    std::string label(idColumn < 0 ? std::string_view() : t.cell(row, idColumn));
    label += ' ';
    label += name;
    return label;
}

std::string joined(const std::vector<uint32_t>& rows, const std::vector<std::string>& labels, std::string_view sep,
                   uint32_t skip = UINT32_MAX) {
    std::string out;
    bool first = true;
    for (uint32_t r : rows) {
        if (r == skip) continue;
        if (!first) out += sep;
        first = false;
        out += labels[r];
    }
    return out;
}

void checkSharedIdentifiers(RunState& state) {
    static const std::pair<const char*, const char*> kFields[] = {
        {"tax", "tax ID"}, {"bank", "bank account"}, {"phone", "phone"}, {"address", "address"}, {"email", "email"}};
    const std::string addressColumn = state.choice("address");
    for (const auto& [field, label] : kFields) {
        const std::string column = state.choice(field);
        if (column.empty()) continue;
        const ptrdiff_t c = state.vendors.columnIndex(column);
        if (c < 0) continue;  // a missing column reads as "" everywhere: nothing can group
        const bool address = column == addressColumn;

        std::unordered_map<std::string, uint32_t> groupOf;
        std::vector<std::vector<uint32_t>> groups;
        for (uint32_t r = 0; r < state.vendors.rowCount(); ++r) {
            std::string key = address ? addressKey(state.vendors.cell(r, c)) : identifierKey(state.vendors.cell(r, c));
            if (key.size() < 4) continue;
            auto [it, fresh] = groupOf.try_emplace(std::move(key), static_cast<uint32_t>(groups.size()));
            if (fresh) groups.emplace_back();
            groups[it->second].push_back(r);
        }
        const bool strong = std::string_view(field) == "tax" || std::string_view(field) == "bank";
        for (const auto& group : groups) {
            if (group.size() < 2) continue;
            for (uint32_t r : group)
                state.addIssue(r, std::string("Shares ") + label + " with " + joined(group, state.labels, ", ", r));
            state.findings.push_back({strong ? Severity::high : Severity::medium,
                                      std::to_string(group.size()) + " vendors share one " + label,
                                      joined(group, state.labels, kMiddleDot), std::nullopt});
        }
    }
}

void checkLookalikeNames(RunState& state, const ProgressFn& progress) {
    const ptrdiff_t c = state.vendors.columnIndex(state.choice("name"));
    std::vector<std::string> keys(state.vendors.rowCount());
    if (c >= 0)
        for (size_t r = 0; r < keys.size(); ++r) keys[r] = nameKey(state.vendors.cell(r, c));
    for (const auto& pair : lookalikePairs(keys, progress)) {
        const std::string& a = state.labels[pair.i];
        const std::string& b = state.labels[pair.j];
        state.addIssue(pair.i, "Name looks like " + b);
        state.addIssue(pair.j, "Name looks like " + a);
        const long long percent = std::llround(pair.similarity * 100.0);
        state.findings.push_back({Severity::medium, "Possible duplicate vendor",
                                  a + kAlmostEqual + b + " (" + std::to_string(percent) + "% similar)", std::nullopt});
    }
}

void checkMissingDetails(RunState& state) {
    auto column = [&](const char* field) {
        const std::string key = state.choice(field);
        return std::pair<bool, ptrdiff_t>(!key.empty(), state.vendors.columnIndex(key));
    };
    const auto [taxMapped, tax] = column("tax");
    const auto [bankMapped, bank] = column("bank");
    const auto [emailMapped, email] = column("email");
    auto cell = [&](uint32_t r, ptrdiff_t c) { return c < 0 ? std::string_view() : state.vendors.cell(r, c); };
    for (uint32_t r = 0; r < state.vendors.rowCount(); ++r) {
        if (taxMapped && text::isBlank(cell(r, tax))) state.addIssue(r, "No tax ID");
        if (bankMapped && text::isBlank(cell(r, bank))) state.addIssue(r, "No bank account");
        if (emailMapped && hasPersonalEmailDomain(cell(r, email))) state.addIssue(r, "Personal email domain");
    }
}

Severity rowSeverity(const std::vector<std::string>& issues) {
    for (const auto& issue : issues)
        if (issue.find("bank account") != std::string::npos || issue.find("tax ID") != std::string::npos ||
            issue.find("employee") != std::string::npos)
            return Severity::high;
    return issues.size() == 1 ? Severity::low : Severity::medium;
}

IssueTable issueTable(const RunState& state) {
    IssueTable table{"Vendors with issues", {"Vendor", "Issues", "Details"}, {}, {}};
    table.rows.reserve(state.flaggedOrder.size());
    table.rowSeverities.reserve(state.flaggedOrder.size());
    for (uint32_t r : state.flaggedOrder) {
        const auto& issues = state.issues[r];
        std::string details;
        for (size_t k = 0; k < issues.size(); ++k) {
            if (k) details += "; ";
            details += issues[k];
        }
        table.rows.push_back({state.labels[r], std::to_string(issues.size()), std::move(details)});
        table.rowSeverities.push_back(rowSeverity(issues));
    }
    return table;
}

std::vector<Metric> metrics(size_t n, size_t withIssues, size_t high) {
    const double clean = n == 0 ? 1.0 : 1.0 - static_cast<double>(withIssues) / static_cast<double>(n);
    return {
        {"Vendors", std::to_string(n), Tone::neutral},
        {"With issues", std::to_string(withIssues), withIssues == 0 ? Tone::good : Tone::warn},
        {"High risk", std::to_string(high), high == 0 ? Tone::good : Tone::bad},
        {"Clean", std::to_string(std::llround(clean * 100.0)) + "%", Tone::good},
    };
}

} // namespace

AuditResult analyzeVendors(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress) {
    const auto* vendorsEntry = tables.find("vendors");
    if (!vendorsEntry || !*vendorsEntry) throw AuditInputError("Add the vendor master first.");
    const std::string* nameChoice = choices.find("name");
    if (!nameChoice || nameChoice->empty()) throw AuditInputError("Choose the vendor name column.");

    const intake::DataTable& vendors = **vendorsEntry;
    RunState state(vendors, choices);
    const std::string idChoice = state.choice("id");
    const ptrdiff_t idColumn = idChoice.empty() ? -2 : vendors.columnIndex(idChoice);
    const ptrdiff_t nameColumn = vendors.columnIndex(*nameChoice);
    state.labels.reserve(vendors.rowCount());
    for (size_t r = 0; r < vendors.rowCount(); ++r) state.labels.push_back(vendorLabel(vendors, r, idColumn, nameColumn));

    if (progress) progress("Checking shared details", 0.0);
    checkSharedIdentifiers(state);
    checkLookalikeNames(state, progress);
    if (progress) progress("Checking missing details", 1.0);
    checkMissingDetails(state);
    const auto* staff = tables.find("staff");
    const bool withStaff = staff && *staff;
    if (withStaff) checkEmployees(state, **staff);

    std::stable_sort(state.findings.begin(), state.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });

    AuditResult result;
    result.tables.push_back(issueTable(state));
    const auto& severities = result.tables.front().rowSeverities;
    const size_t high = static_cast<size_t>(std::count(severities.begin(), severities.end(), Severity::high));
    const size_t n = vendors.rowCount();
    const size_t w = state.flaggedOrder.size();
    result.metrics = metrics(n, w, high);
    result.summary = std::to_string(w) + " of " + std::to_string(n) +
                     " vendors need attention: duplicates, shared bank accounts or tax IDs, missing details" +
                     (withStaff ? " and matches with employee records" : "") +
                     ". Merge true duplicates and verify bank details before the next payment run.";
    result.findings = std::move(state.findings);
    return result;
}

} // namespace corvanel::audit
