#include "json_out.hpp"

namespace corvanel::cli {

using nlohmann::ordered_json;

ordered_json tableJson(const intake::DataTable& table) {
    ordered_json rows = ordered_json::array();
    for (size_t r = 0; r < table.rowCount(); ++r) {
        ordered_json row = ordered_json::array();
        for (size_t c = 0; c < table.columnCount(); ++c) row.push_back(std::string(table.cell(r, c)));
        rows.push_back(std::move(row));
    }
    return {
        {"fileName", table.fileName},
        {"sheetName", table.sheetName ? ordered_json(*table.sheetName) : ordered_json(nullptr)},
        {"headers", table.headers},
        {"columns", table.columns},
        {"rows", std::move(rows)},
    };
}

ordered_json resultJson(const AuditResult& result) {
    ordered_json metrics = ordered_json::array();
    for (const auto& m : result.metrics)
        metrics.push_back({{"label", m.label}, {"value", m.value}, {"tone", std::string(toneName(m.tone))}});
    ordered_json findings = ordered_json::array();
    for (const auto& f : result.findings)
        findings.push_back({{"severity", std::string(severityName(f.severity))},
                            {"title", f.title},
                            {"detail", f.detail},
                            {"amount", f.amount ? ordered_json(*f.amount) : ordered_json(nullptr)}});
    ordered_json tables = ordered_json::array();
    for (const auto& t : result.tables) {
        ordered_json severities = ordered_json::array();
        for (const auto& s : t.rowSeverities)
            severities.push_back(s ? ordered_json(std::string(severityName(*s))) : ordered_json(nullptr));
        tables.push_back({{"title", t.title}, {"columns", t.columns}, {"rows", t.rows}, {"rowSeverities", severities}});
    }
    return {{"metrics", metrics}, {"summary", result.summary}, {"findings", findings}, {"tables", tables}};
}

ordered_json auditJson(const ColumnChoices& choices, const AuditResult& result) {
    ordered_json columnChoices = ordered_json::object();
    for (const auto& [field, key] : choices) columnChoices[field] = key;
    return {{"columnChoices", columnChoices}, {"result", resultJson(result)}};
}

std::string dump(const ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace corvanel::cli
