#include "audit/run_state.hpp"
#include "text/unicode.hpp"

#include <unordered_map>

namespace corvanel::audit {
namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool isIdentityColumn(std::string_view lowered) {
    return contains(lowered, "bank") || contains(lowered, "iban") || contains(lowered, "account") ||
           contains(lowered, "phone") || contains(lowered, "address");
}

std::string employeeLabel(const intake::DataTable& staff, size_t row) {
    if (staff.columnCount() == 1) return std::string(staff.cell(row, 0));
    std::string label(staff.cell(row, 0));
    label += ' ';
    label += staff.cell(row, 1);
    return label;
}

// Normalised identifier -> row of the last employee holding it.
std::unordered_map<std::string, uint32_t> buildEmployeeIndex(const intake::DataTable& staff) {
    std::vector<std::string> lowered;
    for (const auto& key : staff.columns) lowered.push_back(text::toLower(key));
    std::unordered_map<std::string, uint32_t> index;
    for (size_t r = 0; r < staff.rowCount(); ++r) {
        for (size_t c = 0; c < staff.columnCount(); ++c) {
            const bool address = contains(lowered[c], "address");
            std::string key = address ? text::lowerCollapse(staff.cell(r, c)) : text::lowerAlnum(staff.cell(r, c));
            if (key.size() < 6 || !isIdentityColumn(lowered[c])) continue;
            index.insert_or_assign(std::move(key), static_cast<uint32_t>(r));
        }
    }
    return index;
}

} // namespace

void checkEmployees(RunState& state, const intake::DataTable& staff) {
    const auto index = buildEmployeeIndex(staff);
    const std::string addressColumn = state.choice("address");
    struct Probe {
        std::string column;
        ptrdiff_t index;
        bool address;
        PartKind kind;
    };
    std::vector<Probe> probes;
    for (const auto& [field, kind] : {std::pair{"bank", PartKind::employeeBank}, std::pair{"phone", PartKind::employeePhone},
                                      std::pair{"address", PartKind::employeeAddress}}) {
        std::string column = state.choice(field);
        if (column.empty()) continue;
        probes.push_back({column, state.vendors.columnIndex(column), column == addressColumn, kind});
    }
    AuditParts& parts = state.parts;
    for (uint32_t r = 0; r < state.vendors.rowCount(); ++r) {
        for (const auto& probe : probes) {
            std::string_view cell = probe.index < 0 ? std::string_view() : state.vendors.cell(r, probe.index);
            std::string key = probe.address ? text::lowerCollapse(cell) : text::lowerAlnum(cell);
            auto hit = index.find(key);
            if (hit == index.end()) continue;
            const uint32_t employee = hit->second;
            const auto match = static_cast<uint32_t>(parts.employeeMatches.size());
            const uint32_t column = parts.texts.add(probe.column);
            const uint32_t label = parts.texts.add(cutToFit(employeeLabel(staff, employee), kMaxLabelBytesInText));
            const uint32_t value = parts.texts.add(key);
            parts.employeeMatches.push_back({probe.kind, r, employee, column, label, value, parts.texts.add(cell)});
            state.addIssue({r, probe.kind, match});
            state.addFinding(Severity::high, {0.0, match, 0, probe.kind});
        }
    }
}

} // namespace corvanel::audit
