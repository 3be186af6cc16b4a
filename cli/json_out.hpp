// JSON texts of tables and results for the command-line program. Written straight into one string
// (no document tree), so a 200,000-row table or result costs its text once, not a tree of it too.
// The layout equals nlohmann::json::dump(2): two-space indent, "[]"/"{}" for empty containers,
// UTF-8 kept as is (ill-formed bytes replaced), a newline at the end.
#pragma once
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <string>

namespace corvanel::cli {

std::string tableJsonText(const intake::DataTable& table);
std::string auditJsonText(const ColumnChoices& choices, const AuditResult& result);

} // namespace corvanel::cli
