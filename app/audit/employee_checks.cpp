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

EmployeeHits findEmployeeHits(const RunState& state, const intake::DataTable& staff) {
    const auto index = buildEmployeeIndex(staff);
    const std::string addressColumn = state.choice("address");
    EmployeeHits out;
    for (const auto& [field, kind] : {std::pair{"bank", PartKind::employeeBank}, std::pair{"phone", PartKind::employeePhone},
                                      std::pair{"address", PartKind::employeeAddress}}) {
        std::string column = state.choice(field);
        if (column.empty()) continue;
        const ptrdiff_t index = state.vendors.columnIndex(column);
        const bool address = column == addressColumn;
        out.probes.push_back({std::move(column), index, address, kind});
    }
    for (uint32_t r = 0; r < state.vendors.rowCount(); ++r) {
        for (uint32_t p = 0; p < out.probes.size(); ++p) {
            const auto& c = out.probes[p];
            std::string_view cell = c.index < 0 ? std::string_view() : state.vendors.cell(r, c.index);
            std::string key = c.address ? text::lowerCollapse(cell) : text::lowerAlnum(cell);
            auto hit = index.find(key);
            if (hit == index.end()) continue;
            out.hits.push_back({r, p, hit->second, std::move(key), cutToFit(employeeLabel(staff, hit->second), kMaxLabelBytesInText)});
        }
    }
    return out;
}

void addEmployeeIssues(RunState& state, const EmployeeHits& hits) {
    AuditParts& parts = state.parts;
    for (const auto& h : hits.hits) {
        const auto& probe = hits.probes[h.probe];
        const std::string_view cell = probe.index < 0 ? std::string_view() : state.vendors.cell(h.vendorRow, probe.index);
        const auto match = static_cast<uint32_t>(parts.employeeMatches.size());
        const uint32_t column = parts.texts.add(probe.column);
        const uint32_t label = parts.texts.add(h.label);
        const uint32_t value = parts.texts.add(h.key);
        parts.employeeMatches.push_back({probe.kind, h.vendorRow, h.employee, column, label, value, parts.texts.add(cell)});
        state.addIssue({h.vendorRow, probe.kind, match});
        state.addFinding(Severity::high, {0.0, match, 0, probe.kind});
    }
}

} // namespace corvanel::audit
