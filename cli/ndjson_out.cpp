#include "ndjson_out.hpp"

#include "audit/texts.hpp"
#include "records/metrics.hpp"
#include "text/stable_hash.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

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
    json j = {{"type", "finding"}, {"id", findingId(parts, p)}, {"kind", kindCode(p.kind)},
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
    json j = {{"kind", kindCode(issue.kind)}};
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

std::string findingId(const AuditParts& parts, const FindingPart& p) {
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
    text::StableHash h;
    h.part(kindCode(p.kind));
    for (auto v : vendors) h.part(v);
    h.part("\x1e");
    for (auto v : values) h.part(v);
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.value()));
    return text;
}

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
    sink(line(header));

    std::string out;
    auto flush = [&](bool always) {
        if (always || out.size() >= (1u << 20)) {
            sink(out);
            out.clear();
        }
    };
    for (size_t k = 0; k < result.findings.size() && k < parts.findings.size(); ++k) {
        json j = findingLine(parts, cells, result.findings[k], parts.findings[k]);
        if (options.baseline) {
            const bool known = options.baseline->count(j["id"].get<std::string>()) > 0;
            if (known && options.onlyNew) continue;
            j["baseline"] = known ? "known" : "new";
        }
        out += line(j);
        flush(false);
    }
    for (size_t t = 0; t < parts.rows.size(); ++t) {
        const RowPart& row = parts.rows[t];
        json j = {{"type", "row"}};
        j.update(cells.vendor(row.row));
        j["severity"] = table && table->rowSeverities[t] ? json(severityName(*table->rowSeverities[t])) : json(nullptr);
        j["issueCount"] = row.count;
        json issues = json::array();
        for (const IssuePart& issue : audit::issuesOfRow(parts, t)) issues.push_back(issueObject(parts, cells, issue));
        j["issues"] = std::move(issues);
        out += line(j);
        flush(false);
    }
    flush(true);
}

std::unordered_set<std::string> baselineIds(std::string_view ndjson) {
    std::unordered_set<std::string> ids;
    size_t number = 0;
    while (!ndjson.empty()) {
        const size_t end = ndjson.find('\n');
        const std::string_view text = ndjson.substr(0, end);
        ndjson = end == std::string_view::npos ? std::string_view() : ndjson.substr(end + 1);
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const json j = json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw std::runtime_error("line " + std::to_string(number) + " is not a JSON object");
        const auto type = j.find("type");
        const auto id = j.find("id");
        if (type != j.end() && *type == "finding" && id != j.end() && id->is_string()) ids.insert(id->get<std::string>());
    }
    return ids;
}

} // namespace corvanel::cli
