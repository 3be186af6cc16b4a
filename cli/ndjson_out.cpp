/*
 * Writes an audit as one JSON object per line: a header, the findings, the rows with their issues,
 * then what the baseline lists as resolved. The header goes out first, so its counts are worked
 * out before any other line is written. Findings come before rows because their ids are collected
 * on the way, and a row's issue then names its finding by id. Ids are hashes of content, not
 * positions. Parallel order matters: result.findings goes with parts.findings, the first table's
 * rows with parts.rows, and the baseline marks with findings and issues.
 */
#include "ndjson_out.hpp"

#include "audit/texts.hpp"
#include "json_text.hpp"
#include "records/metrics.hpp"
#include "text/stable_hash.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace corvanel::cli {
namespace {

using json = nlohmann::ordered_json;

std::span<const uint32_t> sharedRows(const AuditParts& parts, const SharedValue& v) {
    return {parts.groupRows.data() + v.rowsStart, parts.groupRows.data() + v.rowsEnd};
}

// Reads a vendor's ID and name from the table by the mapped columns.
class VendorCells {
public:
    VendorCells(const TableMap& tables, const ColumnChoices& choices) {
        const auto* entry = tables.find("vendors");
        // An absent table and a null entry both end as nullptr. The raw pointer does not keep the
        // table alive, so the map has to outlive this object.
        table_ = entry && *entry ? entry->get() : nullptr;
        auto column = [&](std::string_view field) -> ptrdiff_t {
            const std::string* key = choices.find(field);
            // -1 stands for no table, no choice or an empty choice; cell() then yields an empty
            // text, so id and name are written even when unmapped.
            return table_ && key && !key->empty() ? table_->columnIndex(*key) : -1;
        };
        id_ = column("id");
        name_ = column("name");
    }
    // "row", "id", "name" as members of the object being written.
    void members(CompactJson& j, uint32_t row) const {
        j.key("row");
        // Rows count from 0 inside and from 1 in the output; widening first keeps the addition
        // from wrapping at the largest uint32_t.
        j.number(uint64_t{row} + 1);
        j.member("id", cell(row, id_));
        j.member("name", cell(row, name_));
    }
    void vendor(CompactJson& j, uint32_t row) const {
        j.beginObject();
        members(j, row);
        j.endObject();
    }

private:
    std::string_view cell(uint32_t row, ptrdiff_t c) const {
        return table_ && c >= 0 ? table_->cell(row, c) : std::string_view();
    }
    const intake::DataTable* table_ = nullptr;
    ptrdiff_t id_ = -1, name_ = -1;
};

// Line breaks inside strings are escaped by dump, so the added newline is the only one. The
// replace handler puts U+FFFD for ill-formed UTF-8, where the default one would throw.
std::string line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + '\n'; }

// Four decimals: 0.923456 becomes 9234.56, rounds to 9235 and gives 0.9235.
double roundedSimilarity(double s) { return std::round(s * 10000.0) / 10000.0; }

void employeeOf(CompactJson& j, const AuditParts& parts, const EmployeeMatch& m) {
    j.key("employee");
    j.beginObject();
    j.key("row");
    j.number(uint64_t{m.employeeRow} + 1);
    j.member("label", parts.texts[m.employee]);
    j.member("column", parts.texts[m.column]);
    j.endObject();
}

// The kind selects which list of parts the finding is looked up in. Each branch has to close the
// vendors array itself, as it adds its own members after it. A kind that is neither a shared
// value, an employee match nor a look-alike leaves the array empty and gives a count.
void findingLine(std::string& out, const AuditParts& parts, const VendorCells& cells, const Finding& f, const FindingPart& p,
                 uint64_t id, const char* mark) {
    CompactJson j(out);
    j.beginObject();
    j.member("type", "finding");
    j.member("id", idText(id));
    j.member("kind", kindCode(p.kind));
    j.member("severity", severityName(f.severity));
    j.key("vendors");
    j.beginArray();
    if (isShared(p.kind)) {
        const SharedValue& v = parts.shared[p.a];
        for (uint32_t r : sharedRows(parts, v)) cells.vendor(j, r);
        j.endArray();
        j.member("value", parts.texts[v.shown]);
        j.member("key", parts.texts[v.key]);
    } else if (isEmployee(p.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[p.a];
        cells.vendor(j, m.vendorRow);
        j.endArray();
        employeeOf(j, parts, m);
        j.member("value", parts.texts[m.shown]);
        j.member("key", parts.texts[m.key]);
    } else if (p.kind == PartKind::lookalike) {
        cells.vendor(j, p.a);
        cells.vendor(j, p.b);
        j.endArray();
        j.key("nameKeys");
        j.beginArray();
        j.string(parts.nameKeys[p.a]);
        j.string(parts.nameKeys[p.b]);
        j.endArray();
        j.key("distance");
        j.number(uint64_t{audit::nameKeyDistance(parts.nameKeys[p.a], parts.nameKeys[p.b])});
        j.key("similarity");
        j.number(roundedSimilarity(p.similarity));
    } else {
        j.endArray();
        j.key("count");
        j.number(uint64_t{p.count()});
    }
    j.member("title", f.title);
    j.member("detail", f.detail);
    if (mark) j.member("baseline", mark);
    j.endObject();
    out += '\n';
}

// The finding ids a row's issue can name instead of repeating what its finding says: per shared
// value, and per look-alike pair (by its two rows, the smaller first).
struct FindingRefs {
    // One id per entry of parts.shared, at the same index, so an issue's ref leads straight to it.
    std::vector<uint64_t> shared;
    std::unordered_map<uint64_t, uint64_t> pairs;

    static uint64_t pairKey(uint32_t a, uint32_t b) {
        // The smaller row takes the high 32 bits, so both orders give one key: rows 7 and 3 become
        // 3 * 2^32 + 7.
        return a < b ? uint64_t{a} << 32 | b : uint64_t{b} << 32 | a;
    }
    const uint64_t* pair(uint32_t a, uint32_t b) const {
        const auto it = pairs.find(pairKey(a, b));
        return it == pairs.end() ? nullptr : &it->second;
    }
};

// A row's issue. One of a shared value or a listed look-alike pair names its finding by id instead
// of repeating the group, the other vendor, the name keys and a text naming them (a group of
// 200,000 vendors would repeat it 200,000 times); the finding's detail is its text. What a review
// decision is keyed by is not repeated either: the row's `key`, the issue's kind and what the issue
// and its finding hold (the value's key, the look-alike's `subject` and name keys, the employee
// match's key) make it up.
void issueObject(CompactJson& j, const AuditParts& parts, const VendorCells& cells, const IssuePart& issue,
                 const FindingRefs& refs, const char* mark) {
    const std::string_view kind = kindCode(issue.kind);
    const audit::IssueFacts facts = audit::issueFacts(parts, issue);
    j.beginObject();
    j.member("kind", kind);
    j.member("id", idText(issueId(kind, facts.vendor, facts.subject, facts.facts[0], facts.facts[1])));
    bool textInFinding = false;
    // What ref means depends on the kind: an index into parts.shared, the other vendor's row for a
    // look-alike, a plain number for lookalikeMore, an index into parts.employeeMatches for an
    // employee match.
    if (isShared(issue.kind)) {
        j.member("finding", idText(refs.shared[issue.ref]));
        textInFinding = true;
    } else if (issue.kind == PartKind::lookalike) {
        if (const uint64_t* finding = refs.pair(issue.row, issue.ref)) {
            j.member("finding", idText(*finding));
            j.member("subject", facts.subject);
            textInFinding = true;
        } else {
            // A pair past the listed findings (counted in the tail finding): written out.
            j.key("vendors");
            j.beginArray();
            cells.vendor(j, issue.ref);
            j.endArray();
            j.member("subject", facts.subject);
            j.key("nameKeys");
            j.beginArray();
            j.string(parts.nameKeys[issue.row]);
            j.string(parts.nameKeys[issue.ref]);
            j.endArray();
        }
    } else if (issue.kind == PartKind::lookalikeMore) {
        j.key("more");
        j.number(uint64_t{issue.ref});
    } else if (isEmployee(issue.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[issue.ref];
        employeeOf(j, parts, m);
        j.member("value", parts.texts[m.shown]);
        j.member("key", parts.texts[m.key]);
    }
    if (!textInFinding) j.member("text", audit::issueText(parts, issue));
    if (mark) j.member("baseline", mark);
    j.endObject();
}

} // namespace

// Hashes the kind, the vendor keys and the values, so row numbers have no direct part in the id,
// while a vendor joining a shared group changes what is hashed. A kind outside the three branches
// has both lists empty and is identified by its kind code alone, whatever its count.
uint64_t findingId(const AuditParts& parts, const FindingPart& p) {
    std::vector<std::string_view> vendors, values;
    if (isShared(p.kind)) {
        const SharedValue& v = parts.shared[p.a];
        for (uint32_t r : sharedRows(parts, v)) vendors.push_back(parts.vendorKeys[r]);
        values.push_back(parts.texts[v.key]);
    } else if (isEmployee(p.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[p.a];
        vendors.push_back(parts.vendorKeys[m.vendorRow]);
        values.push_back(parts.texts[m.key]);
    } else if (p.kind == PartKind::lookalike) {
        vendors = {parts.vendorKeys[p.a], parts.vendorKeys[p.b]};
        values = {parts.nameKeys[p.a], parts.nameKeys[p.b]};
    }
    // Sorted, so the order in which a group or pair lists its members has no effect on the id.
    std::sort(vendors.begin(), vendors.end());
    std::sort(values.begin(), values.end());
    text::StableHash h;
    h.part(kindCode(p.kind));
    for (auto v : vendors) h.part(v);
    // Marks where the vendors end: without it, vendors a, b with value c would feed the same parts
    // as vendor a with values b, c.
    h.part("\x1e");
    for (auto v : values) h.part(v);
    return h.value();
}

// The overload below and issueObject both come here with the same five texts in the same order, so
// an issue has one id however it is asked for.
uint64_t issueId(std::string_view kind, std::string_view vendor, std::string_view subject, std::string_view fact0,
                 std::string_view fact1) {
    text::StableHash h;
    // Apart from every finding id, whose first part is a kind code.
    h.part("issue");
    for (std::string_view part : {kind, vendor, subject, fact0, fact1}) h.part(part);
    return h.value();
}

uint64_t issueId(const AuditParts& parts, const IssuePart& issue) {
    const audit::IssueFacts f = audit::issueFacts(parts, issue);
    return issueId(kindCode(issue.kind), f.vendor, f.subject, f.facts[0], f.facts[1]);
}

std::string idText(uint64_t id) {
    // Written for every finding and issue: no printf.
    constexpr char hex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, four bits a digit, so the text is 16 characters with leading zeros:
    // 255 gives 00000000000000ff.
    for (int k = 15; k >= 0; --k, id >>= 4) text[static_cast<size_t>(k)] = hex[id & 15];
    return text;
}

size_t BaselineMarks::knownFindings() const { return static_cast<size_t>(std::count(findingKnown.begin(), findingKnown.end(), true)); }
size_t BaselineMarks::knownIssues() const { return static_cast<size_t>(std::count(issueKnown.begin(), issueKnown.end(), true)); }

void writeAuditNdjson(const TableMap& tables, const ColumnChoices& choices, const AuditResult& result,
                      const NdjsonOptions& options, const std::function<void(std::string_view)>& sink) {
    const AuditParts& parts = result.parts;
    const VendorCells cells(tables, choices);
    const IssueTable* table = result.tables.empty() ? nullptr : &result.tables.front();

    json header = {{"type", "header"}, {"schemaVersion", kNdjsonSchemaVersion}, {"tool", "corvanel"},
                   {"version", options.toolVersion}};
    json inputs = json::array();
    for (const auto& in : options.inputs) inputs.push_back({{"role", in.role}, {"file", in.file}, {"bytes", in.bytes ? json(*in.bytes) : json(nullptr)}});
    header["inputs"] = std::move(inputs);
    json mapping = json::object();
    for (const auto& [field, key] : choices) mapping[field] = key.empty() ? json(nullptr) : json(key);
    header["columnMapping"] = std::move(mapping);
    const VendorCounts counts = vendorCounts(parts);
    header["metrics"] = {{"vendors", counts.vendors}, {"withIssues", counts.withIssues}, {"highRisk", counts.highRisk},
                         {"cleanPercent", cleanPercent(counts)}, {"findings", result.findings.size()}};
    // Findings and their parts are walked together, so the shorter list sets the limit.
    const size_t findings = std::min(result.findings.size(), parts.findings.size());
    const BaselineMarks* marks = options.baseline;
    const size_t knownFindings = marks ? marks->knownFindings() : 0;
    // Known findings are left out only with onlyNew: of 10 findings with 4 known, the header then
    // announces 6 finding lines and a knownLeftOut of 4. Rows are not filtered; their issues carry
    // the mark instead.
    const size_t leftOut = options.onlyNew ? knownFindings : 0;
    header["content"] = options.onlyNew ? "new" : "all";
    header["knownLeftOut"] = leftOut;
    header["lines"] = {{"findings", findings - leftOut},
                       {"rows", options.findingsOnly ? 0 : parts.rows.size()},
                       {"resolved", marks ? marks->resolved.size() : 0}};
    if (marks) {
        size_t resolvedFindings = 0;
        // The resolved list mixes findings and issues, and each finding adds 1 here; the rest are
        // issues, so 5 entries with 2 findings leave 3.
        for (const auto& r : marks->resolved) resolvedFindings += r.finding;
        const size_t knownIssues = marks->knownIssues();
        header["baseline"] = {
            {"file", marks->file},
            {"findings", {{"new", findings - knownFindings}, {"known", knownFindings}, {"resolved", resolvedFindings}}},
            {"issues", {{"new", parts.issues.size() - knownIssues}, {"known", knownIssues},
                        {"resolved", marks->resolved.size() - resolvedFindings}}}};
    } else {
        header["baseline"] = nullptr;
    }
    sink(line(header));

    std::string out;
    // Called after a whole line, so no piece splits one; the string is reused once the sink
    // returns. Passing true sends a remainder below 1,048,576 bytes.
    auto flush = [&](bool always) {
        if (always || out.size() >= (1u << 20)) {
            sink(out);
            out.clear();
        }
    };
    FindingRefs refs;
    refs.shared.assign(parts.shared.size(), 0);
    for (size_t k = 0; k < findings; ++k) {
        const FindingPart& p = parts.findings[k];
        const uint64_t id = findingId(parts, p);
        // Recorded before the skip below, so a row's issue can name a finding that onlyNew leaves
        // out.
        if (isShared(p.kind)) refs.shared[p.a] = id;
        if (p.kind == PartKind::lookalike) refs.pairs.emplace(FindingRefs::pairKey(p.a, p.b), id);
        const bool known = marks && marks->findingKnown[k];
        if (known && options.onlyNew) continue;
        findingLine(out, parts, cells, result.findings[k], p, id, marks ? (known ? "known" : "new") : nullptr);
        flush(false);
    }
    if (!options.findingsOnly) {
        const IssuePart* first = parts.issues.data();
        for (size_t t = 0; t < parts.rows.size(); ++t) {
            const RowPart& row = parts.rows[t];
            CompactJson j(out);
            j.beginObject();
            j.member("type", "row");
            cells.members(j, row.row);
            j.member("key", parts.vendorKeys[row.row]);
            j.key("severity");
            if (table && table->rowSeverities[t]) {
                j.string(severityName(*table->rowSeverities[t]));
            } else {
                j.null();
            }
            j.key("issueCount");
            j.number(uint64_t{row.count});
            j.key("issues");
            j.beginArray();
            for (const IssuePart& issue : audit::issuesOfRow(parts, t)) {
                // The address difference gives the issue's index in parts.issues, the order
                // issueKnown follows. It holds only while issuesOfRow hands out a view into that
                // vector and not copies.
                const char* mark = marks ? (marks->issueKnown[static_cast<size_t>(&issue - first)] ? "known" : "new") : nullptr;
                issueObject(j, parts, cells, issue, refs, mark);
            }
            j.endArray();
            j.endObject();
            out += '\n';
            flush(false);
        }
    }
    if (marks) {
        for (const auto& r : marks->resolved) {
            out += line({{"type", "resolved"}, {"of", r.finding ? "finding" : "issue"}, {"id", idText(r.id)}, {"kind", r.kind}});
            flush(false);
        }
    }
    flush(true);
}

} // namespace corvanel::cli
