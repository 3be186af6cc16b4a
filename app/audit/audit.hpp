// Public interface of the vendor audit.
#pragma once
#include "audit/keys.hpp"
#include "audit/lookalike.hpp"
#include "records/tool_descriptor.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace corvanel::audit {

// Bounds on the texts of one run. A placeholder value in every row ("N/A", "0000000000", one bank
// account mapped by mistake) forms groups of thousands of vendors; naming every other member in every
// member's text grows with the square of the group and exhausted memory on large masters. Up to these
// bounds the texts are exact; beyond them the list ends with a tail such as ", … and 9,980 more".
//
// kNamedInIssue, kNamedInFinding (texts.hpp): other vendors named in one "Shares ... with ..."
// issue (20); a finding's detail names one more (the whole group of up to 21 vendors).
// kMaxLookalikeIssuesPerRow (lookalike.hpp): "Name looks like ..." issues of one row; further
// look-alikes are counted in one more issue "Name looks like 9,980 more vendors".
// kMaxLookalikeFindings (lookalike.hpp): "Possible duplicate vendor" findings of one run, in pair
// order; the remaining pairs are counted in one more finding "… and 9,980 more pairs of look-alike
// names".
//
// Long labels and long rows: a vendor or employee label named inside a text is cut after this many
// bytes (at a character boundary) and ends with "…", so that a few huge cells named by every row of
// a group cannot multiply into gigabytes. The row's own label in the table stays whole.
inline constexpr size_t kMaxLabelBytesInText = 160;
// A row's details hold its issues while they fit in this many bytes (the first one is cut to fit);
// the rest still count in the row's number of issues and severity and end the details as
// "; … and 12 more issues".
inline constexpr size_t kMaxDetailsBytes = 2'000;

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
