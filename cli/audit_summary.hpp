// The readable summary `audit` prints when no output goes to standard output.
#pragma once
#include "records/audit_result.hpp"

#include <ostream>

namespace corvanel::cli {

// The metrics, the summary sentence, per severity how many findings of each kind and the first few of
// each kind (then "... N more"), and the first rows of the issue table.
void printSummary(const AuditResult& result, std::ostream& out);

} // namespace corvanel::cli
