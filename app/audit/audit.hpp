// Public interface of the vendor audit.
#pragma once
#include "audit/keys.hpp"
#include "audit/lookalike.hpp"
#include "records/tool_descriptor.hpp"

#include <stdexcept>
#include <string>

namespace corvanel::audit {

// Raised when the audit cannot run; what() is the English sentence shown to the user.
class AuditInputError : public std::runtime_error {
public:
    explicit AuditInputError(const std::string& message) : std::runtime_error(message) {}
};

// The vendor checks, plus the employee cross-check when tables hold "staff". Pure: the same
// tables and choices always give the same result. Throws AuditInputError without a vendor table
// ("Add the vendor master first.") or without a name column ("Choose the vendor name column.").
AuditResult analyzeVendors(const TableMap& tables, const ColumnChoices& choices, const ProgressFn& progress = {});

} // namespace corvanel::audit
