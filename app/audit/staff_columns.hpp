// Which columns of an employee list the cross-check compares with the vendors, and as what. By
// default a column counts by its key (bank, iban or account: a bank account; phone; address); the
// column choices "staff.bank", "staff.phone" and "staff.address" name the column of a field instead
// (a list with headers in another language), and an empty choice compares none for that field.
#pragma once
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

inline constexpr std::array<std::string_view, 3> kStaffFields = {"bank", "phone", "address"};

// The column choice key of a staff field: "staff.bank".
std::string staffChoiceKey(std::string_view field);

struct StaffColumn {
    size_t column;
    std::string_view field;  // one of kStaffFields
};

// The compared columns in table order, each once.
std::vector<StaffColumn> staffColumns(const intake::DataTable& staff, const ColumnChoices& choices);

} // namespace corvanel::audit
