// File intake: from a file's bytes (or a sample text) to a DataTable.
#pragma once
#include "intake/data_table.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace corvanel::intake {

inline constexpr size_t kDefaultMaxBytes = 15 * 1'048'576;  // built-in samples
inline constexpr size_t kChosenFileMaxBytes = 20 * 1'048'576; // files the user picks
inline constexpr size_t kMaxXlsxRecords = 200'000;            // header included

// "The file is larger than N MB." with N = maxBytes / 1 MiB, shared by readTable and the file picker.
std::string fileTooLargeMessage(size_t maxBytes);

// How the bytes of a delimited file become text.
enum class TextEncoding {
    detect,  // UTF-16 with BOM (or little-endian without one), else UTF-8 (BOM skipped) when valid, else Windows-1252
    utf8,    // BOM skipped; malformed sequences become U+FFFD
    utf16,   // little-endian unless a BOM says big-endian
    latin1,  // ISO-8859-1: every byte is the code point with its number
    cp1252,  // Windows-1252 (as browsers decode it)
};

// What the user says about a file that detection would get wrong. The defaults read every file as
// the desktop app does. Options that do not concern the file's kind (a delimiter for a workbook, a
// sheet for a text file) are ignored.
struct ReadOptions {
    std::optional<char> delimiter;  // text files; otherwise detected. Never '"', CR or LF.
    std::string sheet;              // workbooks: a sheet's name, else its 1-based number; "" the first
    TextEncoding encoding = TextEncoding::detect;  // text files
};

// Text of a delimited file in the given encoding.
std::string decodeText(std::string_view bytes, TextEncoding encoding = TextEncoding::detect);

// Checks emptiness and size, then reads XLSX (by name or by the "PK" signature) or delimited text.
// Takes the bytes by value so cells can point into them without a copy.
// Throws TableReadError with the exact message of each failure (also for a sheet the workbook lacks).
DataTable readTable(std::string bytes, std::string_view fileName, size_t maxBytes = kDefaultMaxBytes,
                    const ReadOptions& options = {});

} // namespace corvanel::intake
