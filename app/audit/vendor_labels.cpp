/*
 * Builds one label per vendor row in a local pool, then stores the labels that texts show and,
 * where needed, flags for high-risk wording. Whether a label must be cut is known only after the
 * last row, so the choice between moving the pool and making cut copies comes after the loop.
 */
#include "audit/run_state.hpp"

namespace corvanel::audit {
namespace {

// The row's label ("ID name", or the name where no ID column is mapped) written into `label`.
void vendorLabelTo(const intake::DataTable& t, size_t row, const FieldColumn& id, const FieldColumn& name,
                   std::string& label) {
    label.clear();
    if (id.mapped) {
        label += id.cell(t, row);
        label += ' ';
    }
    label += name.cell(t, row);
}

} // namespace

void makeLabels(RunState& state, const FieldColumn& id, const FieldColumn& name) {
    const intake::DataTable& vendors = state.vendors;
    TextPool whole;
    bool cut = false, risky = false;
    {
        size_t bytes = 0;
        for (size_t r = 0; r < vendors.rowCount(); ++r) {
            // ID "17" and name "Acme" count 2 + 1 + 4 = 7 bytes, exactly what vendorLabelTo
            // writes.
            if (id.mapped) bytes += id.cell(vendors, r).size() + 1;
            bytes += name.cell(vendors, r).size();
        }
        whole.reserve(vendors.rowCount(), bytes);
    }
    std::string label;
    for (size_t r = 0; r < vendors.rowCount(); ++r) {
        vendorLabelTo(vendors, r, id, name, label);
        cut = cut || label.size() > kMaxLabelBytesInText;
        risky = risky || mentionsHighRisk(label);
        whole.add(label);
    }
    const auto n = static_cast<uint32_t>(vendors.rowCount());
    if (cut) {
        for (uint32_t r = 0; r < n; ++r) state.parts.labels.add(cutToFit(whole[r], kMaxLabelBytesInText));
        state.wholeLabels = std::move(whole);
    } else {
        state.parts.labels = std::move(whole);
    }
    // Left empty when no label mentions high risk. This runs after the pool was moved into the
    // state, so it reads through state.label.
    if (risky) {
        state.highRiskLabels.reserve(n);
        for (uint32_t r = 0; r < n; ++r) state.highRiskLabels.push_back(mentionsHighRisk(state.label(r)));
    }
}

} // namespace corvanel::audit
