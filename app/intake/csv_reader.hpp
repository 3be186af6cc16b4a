// Delimited-text reader: comma, semicolon or tab (detected), double-quote quoting, LF or CRLF line ends.
#pragma once
#include "intake/data_table.hpp"

#include <optional>
#include <string_view>

namespace corvanel::intake {

// Most records a text may hold: a header plus 200,000 data rows.
inline constexpr size_t kMaxCsvRecords = 200'001;

// The delimiter counted most often outside quotes in the first 8 lines; ties go comma, semicolon, tab.
char detectDelimiter(std::string_view text);

// Splits text into its non-blank records, at `delimiter` when given (never '"', CR or LF), else at
// the detected one. Cells that need no unquoting are views into `text`, so the
// caller must keep text alive as long as the records (RecordList::pool->keep or adopt does that).
// Throws TableReadError("The file has more than 200000 rows.") at the first record beyond the limit.
// Once the records after the first, padded to its width, would exceed maxCells cells, it stops
// keeping records and only counts them: the file then fails with that row message if it has too
// many records, else with kTooManyCellsMessage.
RecordList parseCsv(std::string_view text, std::shared_ptr<TextPool> pool = std::make_shared<TextPool>(),
                    size_t maxCells = kMaxTableCells, std::optional<char> delimiter = std::nullopt);

} // namespace corvanel::intake
