#include "audit/vendor_keys.hpp"

#include "text/unicode.hpp"

#include <string>
#include <unordered_map>

namespace corvanel::audit {
namespace {

constexpr std::string_view kNoIdPrefix = "(no ID) ";

// The mapped details besides the ID and the name, "tax=...", in a fixed order.
std::string detailsOf(const RunState& state, uint32_t row) {
    std::string out;
    for (std::string_view field : {"tax", "bank", "address", "phone", "email"}) {
        const FieldColumn column = state.column(field);
        if (!column.index) continue;
        const std::string_view value = text::trim(column.cell(state.vendors, row));
        if (value.empty()) continue;
        out += " | ";
        out += field;
        out += '=';
        out += value;
    }
    return out;
}

} // namespace

void assignVendorKeys(RunState& state, const TextPool& nameKeys, const FieldColumn& id, const std::vector<bool>& flagged) {
    AuditParts& parts = state.parts;
    const auto n = static_cast<uint32_t>(state.vendors.rowCount());
    const bool idMapped = parts.idMapped;
    auto idOf = [&](uint32_t r) { return idMapped ? id.cell(state.vendors, r) : std::string_view(); };
    auto withoutId = [&](uint32_t r) { return !idMapped || text::isBlank(idOf(r)); };

    // How many vendors without an ID share each name key: all rows count, flagged or not, so that a
    // vendor's key does not change when another vendor of the same name is flagged tomorrow.
    std::unordered_map<std::string_view, uint32_t> sameName;
    for (uint32_t r = 0; r < n; ++r)
        if (withoutId(r)) ++sameName[nameKeys[r]];
    // Where names repeat, the details are added; where those repeat too, the file order.
    std::unordered_map<std::string, uint32_t> sameDetails;
    std::vector<std::string> keys(n);
    for (uint32_t r = 0; r < n; ++r) {
        if (!withoutId(r) || (!flagged[r] && sameName[nameKeys[r]] == 1)) continue;
        std::string key = idMapped ? std::string(kNoIdPrefix) : std::string();
        key += nameKeys[r];
        if (sameName[nameKeys[r]] > 1) {
            key += detailsOf(state, r);
            const uint32_t seen = ++sameDetails[key];
            if (seen > 1) key += " #" + std::to_string(seen);
        }
        keys[r] = std::move(key);
    }

    TextPool vendorKeys;
    parts.formerKeyRows.clear();
    parts.formerKeys = {};
    for (uint32_t r = 0; r < n; ++r) {
        if (!flagged[r]) {
            vendorKeys.add({});
        } else if (!withoutId(r)) {
            vendorKeys.add(idOf(r));
        } else {
            vendorKeys.add(keys[r]);
            const std::string_view former = idMapped ? idOf(r) : nameKeys[r];
            if (former != keys[r]) {
                parts.formerKeyRows.push_back(r);
                parts.formerKeys.add(former);
            }
        }
    }
    parts.vendorKeys = std::move(vendorKeys);
}

} // namespace corvanel::audit
