// The readable view of a table for `corvanel read`: its name and size, then its first rows lined up
// under their headers.
#pragma once
#include "intake/data_table.hpp"

#include <ostream>

namespace corvanel::cli {

// A line naming the column keys with their headers (what --column takes), then the rows: columns as
// wide as their widest shown text (counted in characters, cut at 30 with "…"), two spaces apart,
// under the headers and a line of dashes.
void printTable(const intake::DataTable& table, std::ostream& out, size_t maxRows = 20);

} // namespace corvanel::cli
