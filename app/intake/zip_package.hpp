// The ZIP container of an XLSX workbook: an index of its entries from the central directory, and
// reads of single stored or deflated entries within the program's expansion limits. The archive
// bytes are read in place and must outlive the package. Every failure is a TableReadError.
#pragma once
#include "intake/byte_buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvanel::intake {

// Expansion limits. A 200,000-row worksheet (the row cap of XLSX intake) of 16 typical columns is
// about 128 MB of XML, with shared strings of the same order, so the limits leave room for that
// and no more: they bound memory against zip bombs, not legitimate workbooks.
inline constexpr size_t kMaxZipEntries = 4'096;
inline constexpr uint64_t kMaxEntryBytes = 128ull * 1'048'576;    // declared or inflated, per entry
inline constexpr uint64_t kMaxPackageBytes = 256ull * 1'048'576;  // declared in total, and read in total

struct ZipEntryInfo {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;  // only a size hint: the inflater enforces the limit itself
    uint32_t localHeaderOffset = 0;
};

// Canonical form of an entry name or relationship target: no leading slashes, no empty or "."
// segments, ".." removes the segment before it. Case and backslashes are kept.
std::string normalizeEntryName(std::string_view name);

class XlsxPackage {
public:
    // Reads the central directory. Cost: one pass over the directory, at most 4,096 entries.
    explicit XlsxPackage(std::string_view archive);

    // The entry's bytes (a copy when stored, inflated when deflated), or nothing when there is no
    // entry of that exact normalised name. Counts the result against the package's total.
    std::optional<ByteBuffer> readPart(std::string_view name);
    // The same, inflating into the memory of `reuse` (a part that is no longer needed).
    std::optional<ByteBuffer> readPart(std::string_view name, ByteBuffer reuse);
    // Like readPart, but a missing entry fails with "The XLSX file is missing <name>."
    ByteBuffer requirePart(std::string_view name);

    const std::map<std::string, ZipEntryInfo, std::less<>>& entries() const { return entries_; }

private:
    std::string_view archive_;
    std::map<std::string, ZipEntryInfo, std::less<>> entries_;
    uint64_t producedBytes_ = 0;
};

} // namespace corvanel::intake
