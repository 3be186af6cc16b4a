#include "audit/staff_columns.hpp"

#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::audit {
namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The field a column's key names, or empty. "address" wins, as it decides how values are compared.
std::string_view fieldByKey(const std::string& lowered) {
    if (contains(lowered, "address")) return "address";
    if (contains(lowered, "bank") || contains(lowered, "iban") || contains(lowered, "account")) return "bank";
    if (contains(lowered, "phone")) return "phone";
    return {};
}

} // namespace

std::string staffChoiceKey(std::string_view field) { return "staff." + std::string(field); }

std::vector<StaffColumn> staffColumns(const intake::DataTable& staff, const ColumnChoices& choices) {
    std::vector<std::string_view> field(staff.columnCount());
    for (size_t c = 0; c < staff.columnCount(); ++c) field[c] = fieldByKey(text::toLower(staff.columns[c]));
    for (std::string_view f : kStaffFields) {
        const std::string* chosen = choices.find(staffChoiceKey(f));
        if (!chosen) continue;
        // The choice replaces what the keys said for this field; its column compares as this field.
        for (auto& g : field)
            if (g == f) g = {};
        const ptrdiff_t c = chosen->empty() ? -1 : staff.columnIndex(*chosen);
        if (c >= 0) field[static_cast<size_t>(c)] = f;
    }
    std::vector<StaffColumn> out;
    for (size_t c = 0; c < field.size(); ++c)
        if (!field[c].empty()) out.push_back({c, field[c]});
    return out;
}

} // namespace corvanel::audit
