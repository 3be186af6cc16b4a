#include "intake/xlsx_reader.hpp"

namespace corvanel::intake {

// Placeholder until the workbook reader lands: every workbook is refused as not readable.
XlsxRecords readXlsxRecords(std::shared_ptr<const std::string>) {
    throw TableReadError("This XLSX file is not a valid ZIP-based workbook.");
}

} // namespace corvanel::intake
