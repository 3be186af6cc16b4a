// The audit's run: the checks in their order, the finding steps on a second thread beside the name
// comparison, then the issue table and the texts.
#include "audit/audit.hpp"
#include "audit/run_state.hpp"
#include "records/metrics.hpp"

#include <algorithm>
#include <bit>
#include <future>
#include <system_error>

namespace corvanel::audit {
namespace {

// What the checks computed beside the name comparison.
struct BesideNames {
    std::vector<SharedField> shared;
    EmployeeHits employees;
    std::vector<uint8_t> missing;
};

// Room for every issue, shared value and text the checks add, counted before they are added: the
// parts grow to their exact size, with no copies on growth and no shrinking copy at the end (fresh
// memory costs as much as the copies here).
void reserveParts(RunState& state, const BesideNames& beside, const NameMatches& matches) {
    AuditParts& parts = state.parts;
    size_t issues = 0, groups = 0, rows = 0, texts = 0, bytes = 0;
    for (const auto& field : beside.shared) {
        const RowGroups& g = field.groups;
        for (size_t k = 0; k < g.size(); ++k) {
            rows += g.group(k).size();
            bytes += field.keys[static_cast<uint32_t>(k)].size() + state.vendors.cell(g.group(k).front(), *field.column).size();
        }
        groups += g.size();
    }
    issues += rows + lookalikeIssueCount(matches);
    for (uint8_t m : beside.missing) issues += std::popcount(m);
    const auto& employees = beside.employees;
    issues += employees.hits.size();
    texts = 2 * groups + 4 * employees.hits.size();
    for (const auto& h : employees.hits) {
        const auto& probe = employees.probes[h.probe];
        bytes += probe.column.size() + h.label.size() + h.key.size() +
                 (probe.index ? state.vendors.cell(h.vendorRow, *probe.index).size() : 0);
    }
    parts.issues.reserve(issues);
    parts.shared.reserve(groups);
    parts.groupRows.reserve(rows);
    parts.texts.reserve(texts, bytes);
    parts.employeeMatches.reserve(employees.hits.size());
    const size_t findings = groups + std::min<uint64_t>(kMaxLookalikeFindings, lookalikePairCount(matches)) + 1 +
                            employees.hits.size();
    parts.findings.reserve(findings);
    state.findingSeverities.reserve(findings);
}

} // namespace

AuditResult analyzeVendors(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress) {
    return analyzeVendorsWith(tables, choices, progress, matchNames);
}

AuditResult analyzeVendorsWith(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress,
                               NameMatcher matcher) {
    const auto* vendorsEntry = tables.find("vendors");
    if (!vendorsEntry || !*vendorsEntry) throw AuditInputError("Add the vendor master first.");
    const std::string* nameChoice = choices.find("name");
    if (!nameChoice || nameChoice->empty()) throw AuditInputError("Choose the vendor name column.");

    const intake::DataTable& vendors = **vendorsEntry;
    RunState state(vendors, choices);
    const FieldColumn id = state.column("id"), name = state.column("name");
    state.parts.vendorCount = static_cast<uint32_t>(vendors.rowCount());
    state.parts.idMapped = id.mapped;

    // The identifier columns are grouped, and the missing details and the vendor values employees
    // hold found, on another thread while the labels are made and the names compared (it reads only
    // the tables and the choices); the issues and texts are then added in the fixed order (shared
    // details first).
    if (progress) progress("Checking shared details", 0.0);
    const auto* staff = tables.find("staff");
    const bool withStaff = staff && *staff;
    const auto besideNames = [&state, &staff, withStaff] {
        BesideNames found;
        found.shared = groupSharedIdentifiers(state);
        found.missing = findMissingDetails(state);
        if (withStaff) found.employees = findEmployeeHits(state, **staff);
        return found;
    };
    std::future<BesideNames> besideNamesDone;
    try {
        besideNamesDone = std::async(std::launch::async, besideNames);
    } catch (const std::system_error&) {
        besideNamesDone = std::async(std::launch::deferred, besideNames);
    }
    makeLabels(state, id, name);

    TextPool nameKeys;
    NameMatches matches = matchVendorNames(state, progress, matcher, nameKeys);
    BesideNames beside = besideNamesDone.get();
    reserveParts(state, beside, matches);
    addSharedIdentifierIssues(state, beside.shared);
    addLookalikeIssues(state, matches);
    matches = {};  // the issues and findings hold what they need
    if (progress) progress("Checking missing details", 0.0);
    addMissingDetailIssues(state, beside.missing);
    if (withStaff) {
        if (progress) progress("Checking missing details", 0.5);
        addEmployeeIssues(state, beside.employees);
    }
    beside = {};
    if (progress) progress("Checking missing details", 0.9);

    state.parts.withStaff = withStaff;
    // Only flagged rows are named in texts: the other rows' labels are dropped.
    state.parts.labels.keepOnly([&](size_t r) { return state.issues[r].count > 0; });
    addReviewKeys(state, nameKeys, id);
    sortFindings(state);
    AuditResult result;
    result.tables.push_back(renderTexts(state, result.findings));
    result.metrics = headlineMetrics(vendorCounts(state.parts));
    result.summary = summaryText(state.parts);
    state.parts.issues.shrink_to_fit();
    state.parts.groupRows.shrink_to_fit();
    state.parts.texts.shrink();
    result.parts = std::move(state.parts);
    return result;
}

} // namespace corvanel::audit
