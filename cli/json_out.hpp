// JSON forms of tables and results for the command-line program.
#pragma once
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <nlohmann/json.hpp>

namespace corvanel::cli {

nlohmann::ordered_json tableJson(const intake::DataTable& table);
nlohmann::ordered_json resultJson(const AuditResult& result);
nlohmann::ordered_json auditJson(const ColumnChoices& choices, const AuditResult& result);

// Text of a JSON value as written to files: two-space indent, UTF-8 kept as is, newline at the end.
std::string dump(const nlohmann::ordered_json& value);

} // namespace corvanel::cli
