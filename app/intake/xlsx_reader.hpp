// Workbook reader: the records of the first worksheet of an XLSX/XLSM file.
#pragma once
#include "intake/data_table.hpp"

#include <memory>
#include <string>

namespace corvanel::intake {

struct XlsxRecords {
    RecordList records;  // untrimmed cell texts; blank records already dropped
    std::string sheetName;
};

// Cells may point into `bytes` or into the records' pool. Throws TableReadError.
XlsxRecords readXlsxRecords(std::shared_ptr<const std::string> bytes);

} // namespace corvanel::intake
