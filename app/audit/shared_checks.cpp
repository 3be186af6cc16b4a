/*
 * Finds vendors that share an identifier and turns each such group into issues and a finding.
 * groupSharedIdentifiers runs first and only reads the state: for each kind of the shared family
 * it looks up the chosen column, reduces its cells to keys and groups the rows with equal keys.
 * addSharedIdentifierIssues then takes that list, writes the groups into the state's parts and
 * empties them as it goes.
 */
#include "audit/run_state.hpp"

#include <algorithm>

namespace corvanel::audit {
namespace {

// Rows whose keys (of at least 4 bytes) are equal, as groups of two or more rows in the order of
// their first row, and the key each group shares.
void groupIdentifiers(const intake::DataTable& table, size_t column, bool address, SharedField& field) {
    const auto n = static_cast<uint32_t>(table.rowCount());
    KeyColumn keys(n);
    std::string key;
    for (uint32_t r = 0; r < n; ++r) {
        if (address) {
            addressKeyTo(table.cell(r, column), key);
        } else {
            identifierKeyTo(table.cell(r, column), key);
        }
        if (key.size() >= 4) keys.append(key);
        // Runs for a row without a key too, so that row numbers in the groups stay the table's
        // own.
        keys.endRow();
    }
    field.groups = groupEqualKeys(keys, 2);
    std::vector<uint32_t>().swap(field.groups.groupOf);  // only the groups are read
    // Added in group order, so that field.keys[g] is later the key of group g.
    for (size_t g = 0; g < field.groups.size(); ++g) field.keys.add(keys.key(field.groups.group(g).front()));
}

} // namespace

std::vector<SharedField> groupSharedIdentifiers(const RunState& state) {
    std::vector<SharedField> fields;
    const std::string addressColumn = state.choice("address");
    for (const KindInfo& kind : kKinds) {
        if (kind.family != KindFamily::shared) continue;
        SharedField& field = fields.emplace_back(SharedField{kind.kind, std::nullopt, {}, {}});
        const std::string column = state.choice(kind.field);
        field.column = FieldColumn::of(state.vendors, column).index;
        // A missing column reads as "" everywhere: nothing can group.
        if (field.column) groupIdentifiers(state.vendors, *field.column, column == addressColumn, field);
    }
    return fields;
}

void addSharedIdentifierIssues(RunState& state, std::vector<SharedField>& fields) {
    AuditParts& parts = state.parts;
    for (auto& field : fields) {
        const RowGroups& groups = field.groups;
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto group = groups.group(g);
            const auto value = static_cast<uint32_t>(parts.shared.size());
            const auto rowsStart = static_cast<uint32_t>(parts.groupRows.size());
            parts.groupRows.insert(parts.groupRows.end(), group.begin(), group.end());
            // The range is half-open and indexes groupRows, which all shared values fill one after
            // another. Groups exist only where a column was found, so field.column holds a value
            // here.
            parts.shared.push_back({field.kind, rowsStart, static_cast<uint32_t>(parts.groupRows.size()),
                                    parts.texts.add(field.keys[static_cast<uint32_t>(g)]),
                                    parts.texts.add(state.vendors.cell(group.front(), *field.column))});
            const auto risky = std::count_if(group.begin(), group.end(), [&](uint32_t r) { return state.labelHighRisk(r); });
            // The flag asks whether another member is high risk: with one such row in the group,
            // that row gets 1 > 1, false, and the others 1 > 0, true.
            for (uint32_t r : group) state.addIssue({r, field.kind, value}, risky > (state.labelHighRisk(r) ? 1 : 0));
            state.addFinding({0.0, value, 0, field.kind});
        }
        field.groups = {};
        field.keys = {};
    }
}

} // namespace corvanel::audit
