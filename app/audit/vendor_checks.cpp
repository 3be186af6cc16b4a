#include "audit/audit.hpp"
#include "audit/equal_keys.hpp"
#include "audit/run_state.hpp"
#include "audit/vendor_keys.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <future>
#include <queue>
#include <system_error>
#include <span>
#include <tuple>
#include <unordered_map>

namespace corvanel::audit {
namespace {

// The row's label ("ID name", or the name where no ID column is chosen) written into `label`.
void vendorLabelTo(const intake::DataTable& t, size_t row, ptrdiff_t idColumn, ptrdiff_t nameColumn, std::string& label) {
    const std::string_view name = nameColumn < 0 ? std::string_view() : t.cell(row, nameColumn);
    label.clear();
    if (idColumn != -2) {  // id field mapped
        label += idColumn < 0 ? std::string_view() : t.cell(row, idColumn);
        label += ' ';
    }
    label += name;
}

// Rows whose keys (of at least 4 bytes) are equal, as groups of two or more rows in the order of
// their first row.
// The groups, and the key each group shares.
struct Grouped {
    RowGroups groups;
    TextPool keys;
};

Grouped groupIdentifiers(const intake::DataTable& table, ptrdiff_t column, bool address) {
    const auto n = static_cast<uint32_t>(table.rowCount());
    KeyColumn keys(n);
    std::string key;
    for (uint32_t r = 0; r < n; ++r) {
        if (address) {
            addressKeyTo(table.cell(r, column), key);
        } else {
            identifierKeyTo(table.cell(r, column), key);
        }
        if (key.size() >= 4) keys.append(key);
        keys.endRow();
    }
    Grouped out{groupEqualKeys(keys, 2), {}};
    std::vector<uint32_t>().swap(out.groups.groupOf);  // only the groups are read
    for (size_t g = 0; g < out.groups.size(); ++g) out.keys.add(keys.key(out.groups.group(g).front()));
    return out;
}

struct SharedField {
    const char* key;
    PartKind kind;
    ptrdiff_t column = -1;
    Grouped grouped;
};
using SharedFields = std::array<SharedField, 5>;

// Groups the rows of the five identifier columns by equal keys. Only reads the table and the
// choices, so it runs beside the name comparison.
SharedFields groupSharedIdentifiers(const RunState& state) {
    SharedFields fields = {{{"tax", PartKind::sharedTax, -1, {}},
                            {"bank", PartKind::sharedBank, -1, {}},
                            {"phone", PartKind::sharedPhone, -1, {}},
                            {"address", PartKind::sharedAddress, -1, {}},
                            {"email", PartKind::sharedEmail, -1, {}}}};
    const std::string addressColumn = state.choice("address");
    for (auto& field : fields) {
        const std::string column = state.choice(field.key);
        if (column.empty()) continue;
        const ptrdiff_t c = state.vendors.columnIndex(column);
        if (c < 0) continue;  // a missing column reads as "" everywhere: nothing can group
        field.column = c;
        field.grouped = groupIdentifiers(state.vendors, c, column == addressColumn);
    }
    return fields;
}

void addSharedIdentifierIssues(RunState& state, SharedFields& fields) {
    AuditParts& parts = state.parts;
    for (auto& field : fields) {
        const bool strong = field.kind == PartKind::sharedTax || field.kind == PartKind::sharedBank;
        const RowGroups& groups = field.grouped.groups;
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto group = groups.group(g);
            const auto value = static_cast<uint32_t>(parts.shared.size());
            const auto rowsStart = static_cast<uint32_t>(parts.groupRows.size());
            parts.groupRows.insert(parts.groupRows.end(), group.begin(), group.end());
            parts.shared.push_back({field.kind, rowsStart, static_cast<uint32_t>(parts.groupRows.size()),
                                    parts.texts.add(field.grouped.keys[static_cast<uint32_t>(g)]),
                                    parts.texts.add(state.vendors.cell(group.front(), field.column))});
            const auto risky = std::count_if(group.begin(), group.end(), [&](uint32_t r) { return state.labelHighRisk(r); });
            for (uint32_t r : group) state.addIssue({r, field.kind, value}, risky > (state.labelHighRisk(r) ? 1 : 0));
            state.addFinding(strong ? Severity::high : Severity::medium, {0.0, value, 0, field.kind});
        }
        field.grouped = {};
    }
}

// Compares the names; keeps every row's name key in `nameKeys`.
NameMatches matchVendorNames(const RunState& state, const ProgressFn& progress, NameMatcher matcher, TextPool& nameKeys) {
    if (progress) progress("Comparing vendor names", 0.0);
    const ptrdiff_t c = state.vendors.columnIndex(state.choice("name"));
    std::vector<std::string> keys(state.vendors.rowCount());
    if (c >= 0)
        for (size_t r = 0; r < keys.size(); ++r) keys[r] = nameKey(state.vendors.cell(r, c));
    NameMatches matches = matcher(keys, progress, state.highRiskLabels);
    size_t bytes = 0;
    for (const auto& k : keys) bytes += k.size();
    nameKeys.reserve(keys.size(), bytes);
    for (const auto& k : keys) nameKeys.add(k);
    return matches;
}

// How many look-alike pairs the matches stand for.
uint64_t lookalikePairCount(const NameMatches& m) {
    uint64_t pairs = 0;
    for (uint32_t g = 0; g < m.groupCount(); ++g) pairs += m.partners[g] * m.groupSize(g);
    return pairs / 2;
}

// How many look-alike issues addLookalikeIssues adds: per row with partners, the nearest ones named
// (up to kMaxLookalikeIssuesPerRow), and one counting the rest when there are more.
size_t lookalikeIssueCount(const NameMatches& m) {
    size_t count = 0;
    for (uint32_t r = 0; r < m.groupOf.size(); ++r) {
        const uint32_t g = m.groupOf[r];
        if (g == NameMatches::kNoGroup || m.partners[g] == 0) continue;
        const auto begin = m.nearest.begin() + m.nearestStart[g], end = m.nearest.begin() + m.nearestStart[g + 1];
        const size_t named = std::min<size_t>(kMaxLookalikeIssuesPerRow, static_cast<size_t>(end - begin) - std::count(begin, end, r));
        count += named + (m.partners[g] > named ? 1 : 0);
    }
    return count;
}

// The look-alike pairs, in the order of comparing every pair (i ascending, then j), but built from the
// grouped matches so that a group of k equal names costs O(k) work and text instead of O(k²).
void addLookalikeIssues(RunState& state, const NameMatches& m) {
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
            state.addIssue({a.row, PartKind::lookalike, first[k]}, highRisk);
            ++named;
            namedHighRisk += highRisk;
        }
        if (partners[g] > named) {
            // The look-alikes counted here are one issue each.
            const uint64_t more = partners[g] - named;
            const bool hiddenHighRisk =
                !m.markedPartners.empty() && m.markedPartners[g] > namedHighRisk + (state.labelHighRisk(a.row) ? 1 : 0);
            state.addIssue({a.row, PartKind::lookalikeMore, static_cast<uint32_t>(more)}, hiddenHighRisk);
        }
    }

    // One finding per pair in pair order, up to kMaxLookalikeFindings; the rest are counted.
    // Rows are listed while their links are complete; when links had to be dropped, the complete rows
    // still hold more than kMaxLookalikeFindings pairs.
    const uint64_t totalPairs = lookalikePairCount(m);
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
            state.addFinding(Severity::medium, {cur.similarity, i, cur.row, PartKind::lookalike});
            ++listed;
            if (++cur.at < cur.end) {
                cur.row = m.members[cur.at];
                heap.push(cur);
            }
        }
    }
    if (totalPairs > listed) {
        FindingPart tail;
        tail.kind = PartKind::lookalikeTail;
        tail.setCount(totalPairs - listed);
        state.addFinding(Severity::medium, tail);
    }
}

// Per row, which details are missing (kNoTax, kNoBank, kPersonalEmail). Only reads the table and the
// choices, so it runs beside the name comparison.
enum : uint8_t { kNoTax = 1, kNoBank = 2, kPersonalEmail = 4 };
std::vector<uint8_t> findMissingDetails(const RunState& state) {
    auto column = [&](const char* field) {
        const std::string key = state.choice(field);
        return std::pair<bool, ptrdiff_t>(!key.empty(), state.vendors.columnIndex(key));
    };
    const auto [taxMapped, tax] = column("tax");
    const auto [bankMapped, bank] = column("bank");
    const auto [emailMapped, email] = column("email");
    auto cell = [&](uint32_t r, ptrdiff_t c) { return c < 0 ? std::string_view() : state.vendors.cell(r, c); };
    std::vector<uint8_t> missing(state.vendors.rowCount());
    for (uint32_t r = 0; r < missing.size(); ++r) {
        missing[r] = (taxMapped && text::isBlank(cell(r, tax)) ? kNoTax : 0) |
                     (bankMapped && text::isBlank(cell(r, bank)) ? kNoBank : 0) |
                     (emailMapped && hasPersonalEmailDomain(cell(r, email)) ? kPersonalEmail : 0);
    }
    return missing;
}

void addMissingDetailIssues(RunState& state, const std::vector<uint8_t>& missing) {
    for (uint32_t r = 0; r < missing.size(); ++r) {
        if (missing[r] == 0) continue;
        if (missing[r] & kNoTax) state.addIssue({r, PartKind::missingTax, 0});
        if (missing[r] & kNoBank) state.addIssue({r, PartKind::missingBank, 0});
        if (missing[r] & kPersonalEmail) state.addIssue({r, PartKind::personalEmail, 0});
    }
}

// What the checks computed beside the name comparison.
struct BesideNames {
    SharedFields shared;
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
        const RowGroups& g = field.grouped.groups;
        for (size_t k = 0; k < g.size(); ++k) {
            rows += g.group(k).size();
            bytes += field.grouped.keys[static_cast<uint32_t>(k)].size() + state.vendors.cell(g.group(k).front(), field.column).size();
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
                 (probe.index < 0 ? 0 : state.vendors.cell(h.vendorRow, probe.index).size());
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

Severity rowSeverity(const RunState::RowIssues& issues) {
    if (issues.highRisk) return Severity::high;
    return issues.count == 1 ? Severity::low : Severity::medium;
}

// Orders the issues by row (keeping each row's order); returns where each row's issues start.
std::vector<uint32_t> orderIssuesByRow(RunState& state) {
    AuditParts& parts = state.parts;
    const size_t n = state.issues.size();
    std::vector<uint32_t> start(n + 1, 0);
    for (const auto& issue : parts.issues) ++start[issue.row + 1];
    for (size_t r = 0; r < n; ++r) start[r + 1] += start[r];
    // Each issue's place, then the moves done in place cycle by cycle.
    std::vector<uint32_t> place(parts.issues.size());
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (size_t k = 0; k < place.size(); ++k) place[k] = at[parts.issues[k].row]++;
    }
    for (uint32_t k = 0; k < place.size(); ++k) {
        while (place[k] != k) {
            const uint32_t to = place[k];
            std::swap(parts.issues[k], parts.issues[to]);
            std::swap(place[k], place[to]);
        }
    }
    return start;
}

// Whether an issue's lead names a bank account, a tax ID or an employee, whatever vendors it names.
bool leadMentionsHighRisk(PartKind kind) {
    switch (kind) {
    case PartKind::sharedTax:
    case PartKind::sharedBank:
    case PartKind::missingTax:
    case PartKind::missingBank:
    case PartKind::employeeBank:
    case PartKind::employeePhone:
    case PartKind::employeeAddress: return true;
    default: return false;
    }
}

// Renders the issue table's rows (flaggedOrder positions) and completes their rows' high-risk marks
// from the texts.
void renderIssueRows(RunState& state, const std::vector<uint32_t>& start, IssueTable& table,
                     std::vector<uint32_t>& folded) {
    const AuditParts& parts = state.parts;
    for (size_t k = 0; k < state.flaggedOrder.size(); ++k) {
        const uint32_t r = state.flaggedOrder[k];
        auto& issues = state.issues[r];
        const std::span<const IssuePart> own(parts.issues.data() + start[r], start[r + 1] - start[r]);
        // A text mentions a high-risk subject when its lead does or a vendor label it names does
        // (see mentionsHighRisk): the texts need reading only where no lead settles it and some
        // label mentions one.
        issues.highRisk = issues.highRisk ||
                          std::any_of(own.begin(), own.end(), [](const IssuePart& i) { return leadMentionsHighRisk(i.kind); });
        std::function<void(std::string_view)> eachText;
        if (!issues.highRisk && !state.highRiskLabels.empty())
            eachText = [&](std::string_view text) { issues.highRisk = issues.highRisk || mentionsHighRisk(text); };
        // Built in place: a braced list would copy the texts.
        auto& row = table.rows[k];
        row.reserve(3);
        row.emplace_back(state.label(r));
        row.push_back(std::to_string(issues.count));
        row.push_back(rowDetails(parts, own, kMaxDetailsBytes, {}, &folded[k], eachText));
    }
}

// The issue table and the findings' texts. The labels in texts must name flagged rows only by now
// (no text names any other row).
IssueTable renderTexts(RunState& state, std::vector<Finding>& findings) {
    AuditParts& parts = state.parts;
    const size_t rows = state.flaggedOrder.size();
    findings.reserve(parts.findings.size());
    for (size_t k = 0; k < parts.findings.size(); ++k) {
        const FindingPart& part = parts.findings[k];
        findings.push_back({state.findingSeverities[k], findingTitle(parts, part), findingDetail(parts, part), std::nullopt});
    }
    IssueTable table{"Vendors with issues", {"Vendor", "Issues", "Details"}, {}, {}};
    table.rows.resize(rows);
    std::vector<uint32_t> folded(rows);
    renderIssueRows(state, orderIssuesByRow(state), table, folded);
    table.rowSeverities.reserve(rows);
    parts.rows.reserve(rows);
    for (size_t k = 0; k < rows; ++k) {
        const uint32_t r = state.flaggedOrder[k];
        table.rowSeverities.push_back(rowSeverity(state.issues[r]));
        parts.rows.push_back({r, state.issues[r].count, folded[k]});
    }
    return table;
}

// The vendor keys of flagged rows (empty for the others); keeps the name keys of flagged rows only.
void addReviewKeys(RunState& state, TextPool& nameKeys, ptrdiff_t idColumn) {
    AuditParts& parts = state.parts;
    const auto n = static_cast<uint32_t>(state.issues.size());
    std::vector<bool> flagged(n);
    for (uint32_t r = 0; r < n; ++r) flagged[r] = state.issues[r].count > 0;
    if (!nameKeys.size()) {
        nameKeys.reserve(n, 0);
        for (uint32_t r = 0; r < n; ++r) nameKeys.add({});
    }
    assignVendorKeys(state, nameKeys, idColumn, flagged);
    nameKeys.keepOnly([&](size_t r) { return flagged[r]; });
    parts.nameKeys = std::move(nameKeys);
}

// Findings by severity, stable (a 200,000-row run has 150,000): a counting sort of the parts, whose
// texts are rendered afterwards in this order.
void sortFindings(RunState& state) {
    auto& severities = state.findingSeverities;
    auto& parts = state.parts.findings;
    std::array<size_t, std::size(kSeverities) + 1> at{};
    for (Severity s : severities) ++at[static_cast<size_t>(s) + 1];
    for (size_t s = 1; s < at.size(); ++s) at[s] += at[s - 1];
    std::vector<FindingPart> sorted(parts.size());
    std::vector<Severity> sortedSeverities(severities.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        const size_t to = at[static_cast<size_t>(severities[k])]++;
        sorted[to] = parts[k];
        sortedSeverities[to] = severities[k];
    }
    parts = std::move(sorted);
    severities = std::move(sortedSeverities);
}

std::vector<Metric> metrics(size_t n, size_t withIssues, size_t high) {
    const double clean = n == 0 ? 1.0 : 1.0 - static_cast<double>(withIssues) / static_cast<double>(n);
    return {
        {"Vendors", std::to_string(n), Tone::neutral, static_cast<int64_t>(n)},
        {"With issues", std::to_string(withIssues), withIssues == 0 ? Tone::good : Tone::warn,
         static_cast<int64_t>(withIssues)},
        {"High risk", std::to_string(high), high == 0 ? Tone::good : Tone::bad, static_cast<int64_t>(high)},
        {"Clean", std::to_string(std::llround(clean * 100.0)) + "%", Tone::good, std::llround(clean * 100.0), true},
    };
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
    const std::string idChoice = state.choice("id");
    const ptrdiff_t idColumn = idChoice.empty() ? -2 : vendors.columnIndex(idChoice);
    const ptrdiff_t nameColumn = vendors.columnIndex(*nameChoice);
    state.parts.vendorCount = static_cast<uint32_t>(vendors.rowCount());
    state.parts.idMapped = idColumn != -2;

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
    {
        TextPool whole;
        bool cut = false, risky = false;
        {
            size_t bytes = 0;
            for (size_t r = 0; r < vendors.rowCount(); ++r) {
                if (idColumn != -2) bytes += (idColumn < 0 ? 0 : vendors.cell(r, idColumn).size()) + 1;
                bytes += nameColumn < 0 ? 0 : vendors.cell(r, nameColumn).size();
            }
            whole.reserve(vendors.rowCount(), bytes);
        }
        std::string label;
        for (size_t r = 0; r < vendors.rowCount(); ++r) {
            vendorLabelTo(vendors, r, idColumn, nameColumn, label);
            cut = cut || label.size() > kMaxLabelBytesInText;
            risky = risky || mentionsHighRisk(label);
            whole.add(label);
        }
        const auto n = static_cast<uint32_t>(vendors.rowCount());
        if (cut) {
            for (uint32_t r = 0; r < n; ++r) state.parts.labels.add(cutToFit(whole[r], kMaxLabelBytesInText));
            state.wholeLabels = std::move(whole);
        } else {
            state.parts.labels = std::move(whole);
        }
        if (risky) {
            state.highRiskLabels.reserve(n);
            for (uint32_t r = 0; r < n; ++r) state.highRiskLabels.push_back(mentionsHighRisk(state.label(r)));
        }
    }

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
    addReviewKeys(state, nameKeys, idColumn);
    sortFindings(state);
    AuditResult result;
    result.tables.push_back(renderTexts(state, result.findings));
    const auto& severities = result.tables.front().rowSeverities;
    const size_t high = static_cast<size_t>(std::count(severities.begin(), severities.end(), Severity::high));
    const size_t n = vendors.rowCount();
    const size_t w = state.flaggedOrder.size();
    result.metrics = metrics(n, w, high);
    result.summary = summaryText(state.parts);
    state.parts.issues.shrink_to_fit();
    state.parts.groupRows.shrink_to_fit();
    state.parts.texts.shrink();
    result.parts = std::move(state.parts);
    return result;
}

} // namespace corvanel::audit
