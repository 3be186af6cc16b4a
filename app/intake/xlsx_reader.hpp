// Workbook reader: the records of one worksheet (the first unless named) of an XLSX/XLSM file.
#pragma once
#include "intake/data_table.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace corvanel::intake {

struct XlsxRecords {
    RecordList records;  // untrimmed cell texts; blank records already dropped
    std::string sheetName;
};

// Opens the package, reads the workbook, its relationships, shared strings and date styles, and
// the rows of the chosen worksheet: `sheet` is a sheet's exact name, else (all digits) its 1-based
// number in the workbook's order, "" the first sheet. A name wins over a number. Cells point into the records' pool, which keeps the decoded
// worksheet and shared strings alive (a shared string is never copied per cell). Throws
// TableReadError with the exact message of the first failure.
XlsxRecords readXlsxRecords(std::shared_ptr<const std::string> bytes, std::string_view sheet = {});

// The package entry a relationship target names: absolute targets as they are, others relative
// to the folder xl, both normalised.
std::string resolveSheetTarget(std::string_view target);

} // namespace corvanel::intake
