/*
 * Tests selected vendor columns row by row and turns the hits into issues. Finding only reads the
 * run state and packs each row's hits into one byte, bit k for entry k of the check table. Adding
 * reads the bytes back through the same table, so its order is what links the two steps;
 * compile-time checks tie that order to the kind list.
 */
#include "audit/run_state.hpp"
#include "text/unicode.hpp"

namespace corvanel::audit {
namespace {

bool blank(std::string_view cell) { return text::isBlank(cell); }
bool personalDomain(std::string_view cell) { return hasPersonalEmailDomain(cell); }

// What raises each missing-detail kind, read from the cell of the kind's field (a field mapped to a
// column the table lacks reads as blank; an unmapped field is not checked). In kind order.
struct MissingCheck {
    PartKind kind;
    bool (*raised)(std::string_view cell);
};
constexpr MissingCheck kMissingChecks[] = {
    {PartKind::missingTax, blank},
    {PartKind::missingBank, blank},
    {PartKind::personalEmail, personalDomain},
};

constexpr bool everyMissingKindChecked() {
    size_t at = 0;
    for (const KindInfo& kind : kKinds) {
        if (kind.family != KindFamily::missing) continue;
        // The size test comes first, so a kind beyond the table's end fails here instead of
        // indexing past it.
        if (at == std::size(kMissingChecks) || kMissingChecks[at].kind != kind.kind) return false;
        ++at;
    }
    return at == std::size(kMissingChecks);
}
static_assert(everyMissingKindChecked(), "one check per missing-detail kind, in kind order");
static_assert(std::size(kMissingChecks) <= 8, "a row's missing details are one byte");

} // namespace

std::vector<uint8_t> findMissingDetails(const RunState& state) {
    FieldColumn columns[std::size(kMissingChecks)];
    for (size_t k = 0; k < std::size(kMissingChecks); ++k) columns[k] = state.column(kindField(kMissingChecks[k].kind));
    std::vector<uint8_t> missing(state.vendors.rowCount());
    for (uint32_t r = 0; r < missing.size(); ++r) {
        uint8_t bits = 0;
        // A row that hits entries 0 and 2 gets 1 | 4 = 5.
        for (size_t k = 0; k < std::size(kMissingChecks); ++k)
            if (columns[k].mapped && kMissingChecks[k].raised(columns[k].cell(state.vendors, r))) bits |= uint8_t(1u << k);
        missing[r] = bits;
    }
    return missing;
}

void addMissingDetailIssues(RunState& state, const std::vector<uint8_t>& missing) {
    for (uint32_t r = 0; r < missing.size(); ++r) {
        if (missing[r] == 0) continue;
        // Bits go from low to high, so a row's issues come out in table order.
        for (size_t k = 0; k < std::size(kMissingChecks); ++k)
            if (missing[r] >> k & 1) state.addIssue({r, kMissingChecks[k].kind, 0});
    }
}

} // namespace corvanel::audit
