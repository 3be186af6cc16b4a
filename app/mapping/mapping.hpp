// Column auto-mapping.
#pragma once
#include "records/tool_descriptor.hpp"

#include <string>
#include <vector>

namespace corvanel::mapping {

// Canonical non-negative integer keys below 4294967295 first, by value; then the rest in table order.
std::vector<std::string> orderedColumnKeys(const intake::TextList& keys);

// Exact match on the first alias, else the first partial match (alias outer loop), else "".
// A table without data rows gives "". Linear in the keys' length per alias, with no copy per key.
std::string findColumnForField(const intake::DataTable& table, const std::vector<std::string>& aliases);

// For each column field: keeps a choice that is still a column of its input's table, otherwise picks
// one from the aliases. Fields whose input has no table are left alone. Does not notify.
void autoMapColumns(const TableMap& tables, ColumnChoices& choices, const std::vector<FieldSpec>& fields);

} // namespace corvanel::mapping
