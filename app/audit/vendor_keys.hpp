// The key that names a vendor in finding ids and review decisions, independent of row order.
#pragma once
#include "audit/run_state.hpp"

namespace corvanel::audit {

// Sets parts.vendorKeys for the rows `flagged` marks (empty for the others):
// - a vendor with an ID: the ID;
// - a vendor without one (no ID column, or a blank cell): its name key, prefixed "(no ID) " where an
//   ID column is mapped; where several such vendors share that name key, each adds its other mapped
//   details ("acme | tax=DE1 | bank=IBAN-7"), and vendors identical in all of them are told apart by
//   their order in the file (" #2", " #3").
// Vendors without an ID were once keyed by the blank cell or the bare name key, which merged them:
// the rows whose key differs from that earlier key are listed in parts.formerKeyRows with the earlier
// key beside them, so that decisions stored under it can be adopted (see review::adoptFormerKeys).
// `nameKeys` holds every row's name key.
void assignVendorKeys(RunState& state, const TextPool& nameKeys, const FieldColumn& id, const std::vector<bool>& flagged);

} // namespace corvanel::audit
