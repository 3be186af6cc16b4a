#include "ndjson_out.hpp"

#include "audit/texts.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace corvanel::cli {
namespace {

using json = nlohmann::ordered_json;

// FNV-1a 64, each part preceded by its length so that parts cannot run into each other.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void part(std::string_view text) {
        for (char c : std::to_string(text.size()) + '\x1f' + std::string(text)) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
    }
};

std::span<const uint32_t> sharedRows(const AuditParts& parts, const SharedValue& v) {
    return {parts.groupRows.data() + v.rowsStart, parts.groupRows.data() + v.rowsEnd};
}

// Reads a vendor's ID and name from the table by the mapped columns.
class VendorCells {
public:
    VendorCells(const TableMap& tables, const ColumnChoices& choices) {
        const auto* entry = tables.find("vendors");
        table_ = entry && *entry ? entry->get() : nullptr;
        auto column = [&](std::string_view field) -> ptrdiff_t {
            const std::string* key = choices.find(field);
            return table_ && key && !key->empty() ? table_->columnIndex(*key) : -1;
        };
        id_ = column("id");
        name_ = column("name");
    }
    json vendor(uint32_t row) const {
        return {{"row", row + 1}, {"id", cell(row, id_)}, {"name", cell(row, name_)}};
    }

private:
    std::string cell(uint32_t row, ptrdiff_t c) const {
        return table_ && c >= 0 ? std::string(table_->cell(row, c)) : std::string();
    }
    const intake::DataTable* table_ = nullptr;
    ptrdiff_t id_ = -1, name_ = -1;
};

std::string line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + '\n'; }

double roundedSimilarity(double s) { return std::round(s * 10000.0) / 10000.0; }

json employeeOf(const AuditParts& parts, const EmployeeMatch& m) {
    return {{"row", m.employeeRow + 1}, {"label", parts.texts[m.employee]}, {"column", parts.texts[m.column]}};
}

json findingLine(const AuditParts& parts, const VendorCells& cells, const Finding& f, const FindingPart& p) {
    json j = {{"type", "finding"}, {"id", idText(findingId(parts, p))}, {"kind", kindCode(p.kind)},
              {"severity", severityName(f.severity)}};
    json vendors = json::array();
    if (isShared(p.kind)) {
        const SharedValue& v = parts.shared[p.a];
        for (uint32_t r : sharedRows(parts, v)) vendors.push_back(cells.vendor(r));
        j["vendors"] = std::move(vendors);
        j["value"] = parts.texts[v.shown];
        j["key"] = parts.texts[v.key];
    } else if (isEmployee(p.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[p.a];
        vendors.push_back(cells.vendor(m.vendorRow));
        j["vendors"] = std::move(vendors);
        j["employee"] = employeeOf(parts, m);
        j["value"] = parts.texts[m.shown];
        j["key"] = parts.texts[m.key];
    } else if (p.kind == PartKind::lookalike) {
        vendors.push_back(cells.vendor(p.a));
        vendors.push_back(cells.vendor(p.b));
        j["vendors"] = std::move(vendors);
        j["nameKeys"] = {parts.nameKeys[p.a], parts.nameKeys[p.b]};
        j["distance"] = audit::nameKeyDistance(parts.nameKeys[p.a], parts.nameKeys[p.b]);
        j["similarity"] = roundedSimilarity(p.similarity);
    } else {
        j["vendors"] = std::move(vendors);
        j["count"] = p.count();
    }
    j["title"] = audit::findingTitle(parts, p);
    j["detail"] = audit::findingDetail(parts, p);
    return j;
}

json issueObject(const AuditParts& parts, const VendorCells& cells, const IssuePart& issue) {
    json j = {{"kind", kindCode(issue.kind)}, {"id", idText(issueId(parts, issue))}};
    if (isShared(issue.kind)) {
        const SharedValue& v = parts.shared[issue.ref];
        json vendors = json::array();
        size_t named = 0;
        for (uint32_t r : sharedRows(parts, v)) {
            if (r == issue.row) continue;
            if (named == audit::kNamedInIssue) break;
            vendors.push_back(cells.vendor(r));
            ++named;
        }
        j["vendors"] = std::move(vendors);
        j["more"] = v.size() - 1 - named;
        j["value"] = parts.texts[v.shown];
        j["key"] = parts.texts[v.key];
    } else if (issue.kind == PartKind::lookalike) {
        j["vendors"] = json::array({cells.vendor(issue.ref)});
        j["nameKeys"] = {parts.nameKeys[issue.row], parts.nameKeys[issue.ref]};
    } else if (issue.kind == PartKind::lookalikeMore) {
        j["more"] = issue.ref;
    } else if (isEmployee(issue.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[issue.ref];
        j["employee"] = employeeOf(parts, m);
        j["value"] = parts.texts[m.shown];
        j["key"] = parts.texts[m.key];
    }
    const audit::IssueFacts facts = audit::issueFacts(parts, issue);
    j["review"] = {{"vendor", facts.vendor}, {"kind", facts.kind}, {"subject", facts.subject},
                   {"facts", {facts.facts[0], facts.facts[1]}}};
    j["text"] = audit::issueText(parts, issue);
    return j;
}

} // namespace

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
    std::sort(vendors.begin(), vendors.end());
    std::sort(values.begin(), values.end());
    Fnv f;
    f.part(kindCode(p.kind));
    for (auto v : vendors) f.part(v);
    f.part("\x1e");
    for (auto v : values) f.part(v);
    return f.h;
}

uint64_t issueId(std::string_view kind, std::string_view vendor, std::string_view subject, std::string_view fact0,
                 std::string_view fact1) {
    Fnv f;
    // Apart from every finding id, whose first part is a kind code.
    f.part("issue");
    for (std::string_view part : {kind, vendor, subject, fact0, fact1}) f.part(part);
    return f.h;
}

uint64_t issueId(const AuditParts& parts, const IssuePart& issue) {
    const audit::IssueFacts f = audit::issueFacts(parts, issue);
    return issueId(kindCode(issue.kind), f.vendor, f.subject, f.facts[0], f.facts[1]);
}

std::string idText(uint64_t id) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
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
    size_t high = 0;
    if (table) high = static_cast<size_t>(std::count(table->rowSeverities.begin(), table->rowSeverities.end(), Severity::high));
    const size_t n = parts.vendorCount, flagged = parts.rows.size();
    const double clean = n == 0 ? 1.0 : 1.0 - static_cast<double>(flagged) / static_cast<double>(n);
    header["metrics"] = {{"vendors", n}, {"withIssues", flagged}, {"highRisk", high},
                         {"cleanPercent", std::llround(clean * 100.0)}, {"findings", result.findings.size()}};
    const size_t findings = std::min(result.findings.size(), parts.findings.size());
    const BaselineMarks* marks = options.baseline;
    const size_t knownFindings = marks ? marks->knownFindings() : 0;
    const size_t leftOut = options.onlyNew ? knownFindings : 0;
    header["content"] = options.onlyNew ? "new" : "all";
    header["knownLeftOut"] = leftOut;
    header["lines"] = {{"findings", findings - leftOut},
                       {"rows", options.findingsOnly ? 0 : parts.rows.size()},
                       {"resolved", marks ? marks->resolved.size() : 0}};
    if (marks) {
        size_t resolvedFindings = 0;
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
    auto flush = [&](bool always) {
        if (always || out.size() >= (1u << 20)) {
            sink(out);
            out.clear();
        }
    };
    for (size_t k = 0; k < findings; ++k) {
        const bool known = marks && marks->findingKnown[k];
        if (known && options.onlyNew) continue;
        json j = findingLine(parts, cells, result.findings[k], parts.findings[k]);
        if (marks) j["baseline"] = known ? "known" : "new";
        out += line(j);
        flush(false);
    }
    if (!options.findingsOnly) {
        const IssuePart* first = parts.issues.data();
        for (size_t t = 0; t < parts.rows.size(); ++t) {
            const RowPart& row = parts.rows[t];
            json j = {{"type", "row"}};
            j.update(cells.vendor(row.row));
            j["severity"] = table && table->rowSeverities[t] ? json(severityName(*table->rowSeverities[t])) : json(nullptr);
            j["issueCount"] = row.count;
            json issues = json::array();
            for (const IssuePart& issue : audit::issuesOfRow(parts, t)) {
                json i = issueObject(parts, cells, issue);
                if (marks) i["baseline"] = marks->issueKnown[static_cast<size_t>(&issue - first)] ? "known" : "new";
                issues.push_back(std::move(i));
            }
            j["issues"] = std::move(issues);
            out += line(j);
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
