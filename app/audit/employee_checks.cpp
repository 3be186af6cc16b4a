#include "audit/run_state.hpp"
#include "audit/staff_columns.hpp"
#include "text/unicode.hpp"

#include <unordered_map>

namespace corvanel::audit {
namespace {

std::string employeeLabel(const intake::DataTable& staff, size_t row) {
    if (staff.columnCount() == 1) return std::string(staff.cell(row, 0));
    std::string label(staff.cell(row, 0));
    label += ' ';
    label += staff.cell(row, 1);
    return label;
}

// Shortest employee value compared: shorter ones ("n/a", "0") would match by chance.
constexpr size_t kMinEmployeeKeyBytes = 6;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Normalised identifier -> row of the last employee holding it, over the compared columns of all
// fields in one map (a vendor's bank account is also found in an employee's phone column, as a
// value in the wrong column is still the same value). Most vendor values match no employee: a bit
// per hash value, in a set small enough to stay in cache, turns them away before the map is searched.
class EmployeeIndex {
public:
    EmployeeIndex(const intake::DataTable& staff, const std::vector<StaffColumn>& columns) {
        std::string key;
        for (size_t r = 0; r < staff.rowCount(); ++r) {
            for (const StaffColumn& column : columns) {
                const size_t c = column.column;
                if (column.field == "address") {
                    text::lowerCollapseTo(staff.cell(r, c), key);
                } else {
                    text::lowerAlnumTo(staff.cell(r, c), key);
                }
                if (key.size() < kMinEmployeeKeyBytes) continue;
                rows_.insert_or_assign(key, static_cast<uint32_t>(r));
            }
        }
        size_t bits = 4096;
        while (bits < 16 * rows_.size()) bits *= 2;
        seen_.assign(bits / 64, 0);
        for (const auto& [k, row] : rows_) {
            const size_t h = KeyHash{}(k) & (bits - 1);
            seen_[h / 64] |= uint64_t{1} << (h % 64);
        }
    }

    // The employee row holding `key`, or null.
    const uint32_t* find(std::string_view key) const {
        if (key.size() < kMinEmployeeKeyBytes) return nullptr;
        const size_t h = KeyHash{}(key) & (seen_.size() * 64 - 1);
        if ((seen_[h / 64] >> (h % 64) & 1) == 0) return nullptr;
        const auto hit = rows_.find(key);
        return hit == rows_.end() ? nullptr : &hit->second;
    }

private:
    std::unordered_map<std::string, uint32_t, KeyHash, std::equal_to<>> rows_;
    std::vector<uint64_t> seen_;
};

} // namespace

EmployeeHits findEmployeeHits(const RunState& state, const intake::DataTable& staff) {
    const EmployeeIndex index(staff, staffColumns(staff, state.choices));
    const std::string addressColumn = state.choice("address");
    EmployeeHits out;
    for (const KindInfo& kind : kKinds) {
        if (kind.family != KindFamily::employee) continue;
        std::string column = state.choice(kind.field);
        if (column.empty()) continue;
        const auto index = FieldColumn::of(state.vendors, column).index;
        const bool address = column == addressColumn;
        out.probes.push_back({std::move(column), index, address, kind.kind});
    }
    std::string key;
    for (uint32_t r = 0; r < state.vendors.rowCount(); ++r) {
        for (uint32_t p = 0; p < out.probes.size(); ++p) {
            const auto& c = out.probes[p];
            std::string_view cell = c.index ? state.vendors.cell(r, *c.index) : std::string_view();
            if (c.address) {
                text::lowerCollapseTo(cell, key);
            } else {
                text::lowerAlnumTo(cell, key);
            }
            const uint32_t* employee = index.find(key);
            if (!employee) continue;
            out.hits.push_back({r, p, *employee, key, cutToFit(employeeLabel(staff, *employee), kMaxLabelBytesInText)});
        }
    }
    return out;
}

void addEmployeeIssues(RunState& state, const EmployeeHits& hits) {
    AuditParts& parts = state.parts;
    for (const auto& h : hits.hits) {
        const auto& probe = hits.probes[h.probe];
        const std::string_view cell = probe.index ? state.vendors.cell(h.vendorRow, *probe.index) : std::string_view();
        const auto match = static_cast<uint32_t>(parts.employeeMatches.size());
        const uint32_t column = parts.texts.add(probe.column);
        const uint32_t label = parts.texts.add(h.label);
        const uint32_t value = parts.texts.add(h.key);
        parts.employeeMatches.push_back({probe.kind, h.vendorRow, h.employee, column, label, value, parts.texts.add(cell)});
        state.addIssue({h.vendorRow, probe.kind, match});
        state.addFinding({0.0, match, 0, probe.kind});
    }
}

} // namespace corvanel::audit
