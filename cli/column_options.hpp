// The column mapping on the command line: --column checked against the loaded table, the effective
// mapping told on standard error, --require.
#pragma once
#include "workspace/descriptor.hpp"
#include "workspace/workspace.hpp"

#include <string>
#include <vector>

namespace corvanel::cli {

// Applies each "FIELD=VALUE": VALUE is a column key of the field's table or a header text, exactly;
// an empty VALUE unmaps the field. Anything else throws UsageError naming the columns as
// "key (header)". `inputLabels` maps an input id to how messages name it ("vendors v.csv").
void applyColumnOptions(AuditWorkspace& workspace, const std::vector<std::string>& assignments,
                        const OrderedMap<std::string>& inputLabels);

// Applies each "FIELD=VALUE" of --staff-column: FIELD one of bank, phone, address; VALUE a column
// key or header of the employee list, exactly; an empty VALUE compares no column for FIELD.
// Anything else throws UsageError naming the list's columns.
void applyStaffColumnOptions(AuditWorkspace& workspace, const std::vector<std::string>& assignments,
                             const OrderedMap<std::string>& inputLabels);

// "name <- Bezeichnung, id <- Kreditor, tax <- USt-IdNr, bank: not mapped, ..." (headers as the file
// has them; the key where a header is empty).
std::string mappingLine(const AuditWorkspace& workspace);

// "key (header), key (header), ..." of a table's columns; a column without header shows its key alone.
std::string columnList(const intake::DataTable& table);

// The fields of a comma-separated list ("tax,bank") that are not mapped, in the list's order.
// Throws UsageError for a name that is not a field.
std::vector<std::string> unmappedFields(const AuditWorkspace& workspace, const std::vector<std::string>& required);

// "name, id, tax, bank, address, phone, email"
std::string fieldNames();

} // namespace corvanel::cli
