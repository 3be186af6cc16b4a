/*
 * Reads a ZIP archive held in memory. The constructor finds the end-of-directory record, walks the
 * central directory it points to and indexes the entries by normalised name without unpacking
 * them. readPart later looks a name up, goes to its local header and copies or inflates the data,
 * taking the compressed size from the directory. Size limits apply twice: to the declared sizes
 * while indexing, and to the bytes really produced while reading.
 */
#include "intake/zip_package.hpp"

#include "intake/data_table.hpp"
#include "intake/inflate.hpp"
#include "text/decode.hpp"

#include <algorithm>
#include <vector>

namespace corvanel::intake {
namespace {

constexpr uint32_t kEndOfDirectorySignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr size_t kEndOfDirectorySize = 22;
// The comment's length is a 16-bit field, which bounds how far back the end record can lie.
constexpr size_t kMaxCommentSize = 65'535;
constexpr size_t kDirectoryHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;

[[noreturn]] void fail(const char* message) { throw TableReadError(message); }

// Little-endian fields read in place; callers check the bounds first.
uint16_t u16(std::string_view b, size_t at) {
    // The casts to unsigned char keep bytes from 0x80 up from turning negative. The bytes 50 4B
    // read as 0x4B50.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16; }

// Subtracts instead of adding at and length, so that huge values cannot wrap round and pass.
bool fits(std::string_view b, uint64_t at, uint64_t length) { return at <= b.size() && length <= b.size() - at; }

} // namespace

// Resolves the path by segments: "/a/./b//../c" becomes "a/c". A ".." with nothing left to remove
// is dropped, so the result never climbs above the archive root.
std::string normalizeEntryName(std::string_view name) {
    std::vector<std::string_view> kept;
    size_t i = 0;
    while (i <= name.size()) {
        size_t slash = name.find('/', i);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view segment = name.substr(i, slash - i);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        i = slash + 1;
    }
    std::string out;
    for (auto segment : kept) {
        if (!out.empty()) out += '/';
        out += segment;
    }
    return out;
}

XlsxPackage::XlsxPackage(std::string_view archive) : archive_(archive) {
    const std::string_view b = archive_;
    if (b.size() < kEndOfDirectorySize) fail("This XLSX file is not a valid ZIP-based workbook.");
    // The record is sought in the last 22 + 65,535 = 65,557 bytes only: in an archive of 100,000
    // bytes, lowest is 34,443.
    const size_t lowest = b.size() > kEndOfDirectorySize + kMaxCommentSize ? b.size() - kEndOfDirectorySize - kMaxCommentSize : 0;
    // Starts where a record without a comment would lie and moves towards the front, so the
    // signature nearest the end wins. All 22 bytes of the record fit from any position tried.
    size_t eocd = b.size() - kEndOfDirectorySize;
    while (u32(b, eocd) != kEndOfDirectorySignature) {
        // Tested before the decrement, which keeps the unsigned eocd from passing below zero.
        if (eocd == lowest) fail("This XLSX file is not a valid ZIP-based workbook.");
        --eocd;
    }
    const size_t count = u16(b, eocd + 10);
    if (count > kMaxZipEntries) fail("This XLSX workbook contains too many archive entries.");

    // 64 bits wide, so that adding header and field lengths to a 32-bit offset cannot wrap.
    uint64_t p = u32(b, eocd + 16);
    uint64_t declaredTotal = 0;
    for (size_t n = 0; n < count; ++n) {
        // Four bytes are enough to tell a damaged directory from a truncated one; the full header
        // is checked after the signature.
        if (!fits(b, p, 4)) fail("The XLSX archive is truncated.");
        if (u32(b, p) != kDirectorySignature) fail("The XLSX archive directory is damaged.");
        if (!fits(b, p, kDirectoryHeaderSize)) fail("The XLSX archive is truncated.");
        ZipEntryInfo info;
        info.flags = u16(b, p + 8);
        info.method = u16(b, p + 10);
        info.compressedSize = u32(b, p + 20);
        info.uncompressedSize = u32(b, p + 24);
        info.localHeaderOffset = u32(b, p + 42);
        if (info.uncompressedSize > kMaxEntryBytes) fail("An XLSX archive entry expands beyond the safe limit.");
        declaredTotal += info.uncompressedSize;
        if (declaredTotal > kMaxPackageBytes) fail("This XLSX workbook expands beyond the safe limit.");
        const uint64_t nameLength = u16(b, p + 28);
        const uint64_t next = p + kDirectoryHeaderSize + nameLength + u16(b, p + 30) + u16(b, p + 32);
        if (next > b.size()) fail("The XLSX archive directory is truncated.");
        const std::string_view rawName = b.substr(p + kDirectoryHeaderSize, nameLength);
        // Names that normalise alike share one key, and the later entry replaces the earlier.
        entries_.insert_or_assign(normalizeEntryName(text::utf8Lossy(rawName)), info);
        p = next;
    }
}

std::optional<ByteBuffer> XlsxPackage::readPart(std::string_view name) { return readPart(name, ByteBuffer()); }

std::optional<ByteBuffer> XlsxPackage::readPart(std::string_view name, ByteBuffer reuse) {
    // The name is looked up as given, so callers pass it already normalised.
    const auto found = entries_.find(name);
    if (found == entries_.end()) return std::nullopt;
    const ZipEntryInfo& info = found->second;
    const std::string_view b = archive_;
    // Checked on reading only, so an encrypted entry does not stop the archive from opening.
    if (info.flags & 1u) fail("Password-protected XLSX files are not supported.");
    const uint64_t at = info.localHeaderOffset;
    if (!fits(b, at, 4)) fail("The XLSX archive is truncated.");
    if (u32(b, at) != kLocalHeaderSignature) fail("The XLSX archive contains a damaged file entry.");
    if (!fits(b, at, kLocalHeaderSize)) fail("The XLSX archive is truncated.");
    // The name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the directory's.
    const uint64_t start = at + kLocalHeaderSize + u16(b, at + 26) + u16(b, at + 28);
    const uint64_t end = start + info.compressedSize;
    if (end > b.size()) fail("The XLSX archive entry is truncated.");
    const std::string_view data = b.substr(start, info.compressedSize);

    ByteBuffer result;
    if (info.method == 0) {
        result = ByteBuffer::copyOf(data);
    } else if (info.method == 8) {
        InflateOutput out(kMaxEntryBytes, info.uncompressedSize, std::move(reuse));
        // Both decoder exceptions are turned into TableReadError, the type used for the other
        // failures here.
        try {
            inflate(data, out);
        } catch (const OutputLimitExceeded&) {
            fail("An XLSX archive entry expands beyond the safe limit.");
        } catch (const HuffmanTableError&) {
            fail("The XLSX file contains a damaged part.");
        }
        result = out.take();
    } else {
        fail("This XLSX file uses an unsupported ZIP compression method.");
    }
    // Adds up over all reads of this package, so reading one part twice counts twice.
    producedBytes_ += result.size();
    if (producedBytes_ > kMaxPackageBytes) fail("This XLSX file is too large to open safely.");
    return result;
}

ByteBuffer XlsxPackage::requirePart(std::string_view name) {
    auto part = readPart(name);
    // Empty only when the name is not in the directory; a damaged or encrypted entry has already
    // thrown in readPart.
    if (!part) throw TableReadError("The XLSX file is missing " + std::string(name) + ".");
    return std::move(*part);
}

} // namespace corvanel::intake
