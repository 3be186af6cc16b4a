// How worksheet values become cell texts: column references, date serials, date formats.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanel::intake {

// 0-based column of a cell reference from its leading letters (A = 0, XFD = 16,383), or -1 when it
// has none. Long references saturate at 1,048,576, beyond any column.
long columnIndexFromRef(std::string_view reference);

// The UTC calendar date (proleptic Gregorian, astronomical year, time of day dropped) of a date
// serial counted from 1899-12-30, or from 1904-01-01 when date1904. Texts that are not a finite
// number, or whose magnitude exceeds 2,958,466 days, come back unchanged.
std::string serialToDateText(std::string_view text, bool date1904);

// A number-format code that shows a date or time: a y, m, d, h or s outside quoted runs,
// backslash escapes and bracketed sections.
bool isDateFormatCode(std::string_view formatCode);

// The built-in number formats 14-22, 27-36, 45-47 and 50-58.
bool isBuiltInDateFormat(long id);

// A whole decimal number with an optional sign, or nothing (also on overflow).
std::optional<long> parseDecimal(std::string_view text);

} // namespace corvanel::intake
