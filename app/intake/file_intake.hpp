// File intake: from a file's bytes (or a sample text) to a DataTable.
#pragma once
#include "intake/data_table.hpp"

#include <string>
#include <string_view>

namespace corvanel::intake {

inline constexpr size_t kDefaultMaxBytes = 15 * 1'048'576;  // built-in samples
inline constexpr size_t kChosenFileMaxBytes = 20 * 1'048'576; // files the user picks
inline constexpr size_t kMaxXlsxRecords = 200'000;            // header included

// "The file is larger than N MB." with N = maxBytes / 1 MiB, shared by readTable and the file picker.
std::string fileTooLargeMessage(size_t maxBytes);

// Text of a delimited file: UTF-16LE with BOM, else UTF-8 (BOM skipped), else ISO-8859-1.
std::string decodeText(std::string_view bytes);

// Checks emptiness and size, then reads XLSX (by name or by the "PK" signature) or delimited text.
// Takes the bytes by value so cells can point into them without a copy.
// Throws TableReadError with the exact message of each failure.
DataTable readTable(std::string bytes, std::string_view fileName, size_t maxBytes = kDefaultMaxBytes);

} // namespace corvanel::intake
