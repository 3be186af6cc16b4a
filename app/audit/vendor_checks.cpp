#include "audit/audit.hpp"
#include "audit/equal_keys.hpp"
#include "audit/run_state.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <queue>
#include <system_error>
#include <span>
#include <tuple>
#include <unordered_map>

namespace corvanel::audit {
namespace {

const std::string kMiddleDot = " \xC2\xB7 ";     // " · "
const std::string kAlmostEqual = " \xE2\x89\x88 "; // " ≈ "
const char* const kEllipsis = "\xE2\x80\xA6";         // "…"

std::string vendorLabel(const intake::DataTable& t, size_t row, ptrdiff_t idColumn, ptrdiff_t nameColumn) {
    std::string_view name = nameColumn < 0 ? std::string_view() : t.cell(row, nameColumn);
    if (idColumn == -2) return std::string(name);  // id field not mapped
    std::string label(idColumn < 0 ? std::string_view() : t.cell(row, idColumn));
    label += ' ';
    label += name;
    return label;
}

// Thousands separated by commas: 9980 -> "9,980".
std::string groupedNumber(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return out;
}

// The labels of `rows` (ascending) except `skip`, joined by sep; beyond `limit` labels the rest is
// counted in a tail such as ", … and 9,980 more".
std::string joined(std::span<const uint32_t> rows, const RunState& state, std::string_view sep,
                   size_t limit, uint32_t skip = UINT32_MAX) {
    std::string out;
    size_t shown = 0;
    const size_t total = rows.size() - (std::binary_search(rows.begin(), rows.end(), skip) ? 1 : 0);
    for (uint32_t r : rows) {
        if (r == skip) continue;
        if (shown == limit) break;
        if (shown) out += sep;
        out += state.labelInText(r);
        ++shown;
    }
    if (total > shown) out += std::string(sep) + kEllipsis + " and " + groupedNumber(total - shown) + " more";
    return out;
}

// Rows whose keys (of at least 4 bytes) are equal, as groups of two or more rows in the order of
// their first row.
RowGroups groupIdentifiers(const intake::DataTable& table, ptrdiff_t column, bool address) {
    const auto n = static_cast<uint32_t>(table.rowCount());
    KeyColumn keys(n);
    for (uint32_t r = 0; r < n; ++r) {
        const std::string key = address ? addressKey(table.cell(r, column)) : identifierKey(table.cell(r, column));
        if (key.size() >= 4) keys.append(key);
        keys.endRow();
    }
    RowGroups groups = groupEqualKeys(keys, 2);
    std::vector<uint32_t>().swap(groups.groupOf);  // only the groups are read
    return groups;
}

struct SharedField {
    const char* key;
    const char* label;
    RowGroups groups;
};
using SharedFields = std::array<SharedField, 5>;

// Groups the rows of the five identifier columns by equal keys. Only reads the table and the
// choices, so it runs beside the name comparison.
SharedFields groupSharedIdentifiers(const RunState& state) {
    SharedFields fields = {{{"tax", "tax ID", {}}, {"bank", "bank account", {}}, {"phone", "phone", {}},
                            {"address", "address", {}}, {"email", "email", {}}}};
    const std::string addressColumn = state.choice("address");
    for (auto& field : fields) {
        const std::string column = state.choice(field.key);
        if (column.empty()) continue;
        const ptrdiff_t c = state.vendors.columnIndex(column);
        if (c < 0) continue;  // a missing column reads as "" everywhere: nothing can group
        field.groups = groupIdentifiers(state.vendors, c, column == addressColumn);
    }
    return fields;
}

void addSharedIdentifierIssues(RunState& state, SharedFields& fields) {
    for (auto& field : fields) {
        const bool strong = std::string_view(field.key) == "tax" || std::string_view(field.key) == "bank";
        const std::string lead = std::string("Shares ") + field.label + " with ";
        for (size_t g = 0; g < field.groups.size(); ++g) {
            const auto group = field.groups.group(g);
            const auto risky = std::count_if(group.begin(), group.end(), [&](uint32_t r) { return state.labelHighRisk(r); });
            for (uint32_t r : group)
                state.addIssue(r, lead + joined(group, state, ", ", kMaxNamedVendors, r),
                               risky > (state.labelHighRisk(r) ? 1 : 0));
            state.findings.push_back({strong ? Severity::high : Severity::medium,
                                      std::to_string(group.size()) + " vendors share one " + field.label,
                                      joined(group, state, kMiddleDot, kMaxNamedVendors + 1), std::nullopt});
        }
        field.groups = {};
    }
}

NameMatches matchVendorNames(const RunState& state, const ProgressFn& progress, NameMatcher matcher) {
    if (progress) progress("Comparing vendor names", 0.0);
    const ptrdiff_t c = state.vendors.columnIndex(state.choice("name"));
    std::vector<std::string> keys(state.vendors.rowCount());
    if (c >= 0)
        for (size_t r = 0; r < keys.size(); ++r) keys[r] = nameKey(state.vendors.cell(r, c));
    return matcher(keys, progress, state.highRiskLabels);
}

// The look-alike pairs, in the order of comparing every pair (i ascending, then j), but built from the
// grouped matches so that a group of k equal names costs O(k) work and text instead of O(k²).
void addLookalikeIssues(RunState& state, const NameMatches& m) {
    const size_t groups = m.groupCount();

    // Every row of a group has the same partners (apart from itself): the group's rows plus the rows of
    // its linked groups. The matches keep the smallest kNearestPartners of them per group, enough to
    // name the first partners of each of its rows in ascending order.
    const auto& partners = m.partners;
    const auto& first = m.nearest;
    const auto& firstStart = m.nearestStart;

    // Rows first flagged here enter the issue table in the order of their first pair.
    struct Appearance {
        uint32_t i, j, second, row;
    };
    std::vector<Appearance> appearances;
    const uint32_t n = static_cast<uint32_t>(m.groupOf.size());
    for (uint32_t r = 0; r < n; ++r) {
        const uint32_t g = m.groupOf[r];
        if (g == NameMatches::kNoGroup || partners[g] == 0) continue;
        uint32_t p = first[firstStart[g]] == r ? first[firstStart[g] + 1] : first[firstStart[g]];
        appearances.push_back(p < r ? Appearance{p, r, 1, r} : Appearance{r, p, 0, r});
    }
    std::sort(appearances.begin(), appearances.end(), [](const Appearance& a, const Appearance& b) {
        return std::tie(a.i, a.j, a.second) < std::tie(b.i, b.j, b.second);
    });
    for (const auto& a : appearances) {
        const uint32_t g = m.groupOf[a.row];
        size_t named = 0, namedHighRisk = 0;
        for (uint32_t k = firstStart[g]; k < firstStart[g + 1] && named < kMaxLookalikeIssuesPerRow; ++k) {
            if (first[k] == a.row) continue;
            const bool highRisk = state.labelHighRisk(first[k]);
            state.addIssue(a.row, "Name looks like " + state.labelInText(first[k]), highRisk);
            ++named;
            namedHighRisk += highRisk;
        }
        if (partners[g] > named) {
            // The look-alikes counted here are one issue each.
            const uint64_t more = partners[g] - named;
            const bool hiddenHighRisk =
                !m.markedPartners.empty() && m.markedPartners[g] > namedHighRisk + (state.labelHighRisk(a.row) ? 1 : 0);
            state.addIssue(a.row, "Name looks like " + groupedNumber(more) + (more == 1 ? " more vendor" : " more vendors"),
                           hiddenHighRisk, static_cast<uint32_t>(more));
        }
    }

    // One finding per pair in pair order, up to kMaxLookalikeFindings; the rest are counted.
    uint64_t totalPairs = 0;
    for (uint32_t g = 0; g < groups; ++g) totalPairs += partners[g] * m.groupSize(g);
    // Rows are listed while their links are complete; when links had to be dropped, the complete rows
    // still hold more than kMaxLookalikeFindings pairs.
    totalPairs /= 2;
    uint64_t listed = 0;
    // Partners above i come from the group itself and from each linked group: merge those ascending
    // lists with a heap of cursors.
    struct Cursor {
        uint32_t row, at, end;
        double similarity;
        bool operator>(const Cursor& o) const { return row > o.row; }
    };
    std::priority_queue<Cursor, std::vector<Cursor>, std::greater<>> heap;
    for (uint32_t i = 0; i < n && listed < kMaxLookalikeFindings; ++i) {
        const uint32_t g = m.groupOf[i];
        if (g == NameMatches::kNoGroup || partners[g] == 0) continue;
        if (!m.linksComplete(g)) break;
        heap = {};
        auto open = [&](uint32_t h, double similarity) {
            const auto begin = m.members.begin() + m.memberStart[h], end = m.members.begin() + m.memberStart[h + 1];
            const auto at = std::upper_bound(begin, end, i);
            if (at != end)
                heap.push({*at, static_cast<uint32_t>(at - m.members.begin()), m.memberStart[h + 1], similarity});
        };
        open(g, 1.0);
        for (uint32_t l = m.linkStart[g]; l < m.linkStart[g + 1]; ++l) open(m.links[l].group, m.links[l].similarity);
        while (!heap.empty() && listed < kMaxLookalikeFindings) {
            Cursor cur = heap.top();
            heap.pop();
            const long long percent = std::llround(cur.similarity * 100.0);
            state.findings.push_back({Severity::medium, "Possible duplicate vendor",
                                      state.labelInText(i) + kAlmostEqual + state.labelInText(cur.row) + " (" +
                                          std::to_string(percent) + "% similar)",
                                      std::nullopt});
            ++listed;
            if (++cur.at < cur.end) {
                cur.row = m.members[cur.at];
                heap.push(cur);
            }
        }
    }
    if (totalPairs > listed)
        state.findings.push_back({Severity::medium, "Possible duplicate vendor",
                                  std::string(kEllipsis) + " and " + groupedNumber(totalPairs - listed) +
                                      " more pairs of look-alike names",
                                  std::nullopt});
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

Severity rowSeverity(const RunState::RowIssues& issues) {
    if (issues.highRisk) return Severity::high;
    return issues.count == 1 ? Severity::low : Severity::medium;
}

// Consumes the issue lists: each row's texts move into the table.
IssueTable issueTable(RunState& state) {
    IssueTable table{"Vendors with issues", {"Vendor", "Issues", "Details"}, {}, {}};
    table.rows.reserve(state.flaggedOrder.size());
    table.rowSeverities.reserve(state.flaggedOrder.size());
    for (uint32_t r : state.flaggedOrder) {
        auto& issues = state.issues[r];
        table.rowSeverities.push_back(rowSeverity(issues));
        if (issues.folded > 0)
            issues.details += std::string("; ") + kEllipsis + " and " + groupedNumber(issues.folded) +
                              (issues.folded == 1 ? " more issue" : " more issues");
        issues.details.shrink_to_fit();
        table.rows.push_back({state.labels[r], std::to_string(issues.count), std::move(issues.details)});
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

std::string cutToFit(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t end = limit >= 3 ? limit - 3 : 0;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string(text.substr(0, end)) + kEllipsis;
}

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
    const std::string idChoice = state.choice("id");
    const ptrdiff_t idColumn = idChoice.empty() ? -2 : vendors.columnIndex(idChoice);
    const ptrdiff_t nameColumn = vendors.columnIndex(*nameChoice);
    state.labels.reserve(vendors.rowCount());
    for (size_t r = 0; r < vendors.rowCount(); ++r) state.labels.push_back(vendorLabel(vendors, r, idColumn, nameColumn));
    if (std::any_of(state.labels.begin(), state.labels.end(),
                    [](const std::string& l) { return l.size() > kMaxLabelBytesInText; })) {
        state.shortLabels.reserve(state.labels.size());
        for (const auto& l : state.labels) state.shortLabels.push_back(cutToFit(l, kMaxLabelBytesInText));
    }
    if (std::any_of(state.labels.begin(), state.labels.end(), mentionsHighRisk)) {
        state.highRiskLabels.reserve(state.labels.size());
        for (const auto& l : state.labels) state.highRiskLabels.push_back(mentionsHighRisk(l));
    }

    // The identifier columns are grouped on another thread while the names are compared; the texts
    // are then added in the fixed order (shared details first).
    if (progress) progress("Checking shared details", 0.0);
    std::future<SharedFields> sharedGroups;
    try {
        sharedGroups = std::async(std::launch::async, [&state] { return groupSharedIdentifiers(state); });
    } catch (const std::system_error&) {
        sharedGroups = std::async(std::launch::deferred, [&state] { return groupSharedIdentifiers(state); });
    }
    const NameMatches matches = matchVendorNames(state, progress, matcher);
    SharedFields shared = sharedGroups.get();
    addSharedIdentifierIssues(state, shared);
    addLookalikeIssues(state, matches);
    if (progress) progress("Checking missing details", 0.0);
    checkMissingDetails(state);
    const auto* staff = tables.find("staff");
    const bool withStaff = staff && *staff;
    if (withStaff) {
        if (progress) progress("Checking missing details", 0.5);
        checkEmployees(state, **staff);
    }
    if (progress) progress("Checking missing details", 0.9);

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
