// Test helpers that write DEFLATE streams by hand (for damage no real encoder produces) and with
// zlib (the reference), and ZIP archives with any field chosen by the test.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvanel::testing {

// Writes bits least significant first, as DEFLATE reads them.
class BitWriter {
public:
    void bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    // Huffman codes go out most significant bit first.
    void code(uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;) bit((code >> i) & 1u);
    }
    void alignToByte() {
        while (used_ != 0) bit(0);
    }
    void byte(uint8_t b) { bits(b, 8); }
    std::string finish() {
        alignToByte();
        return out_;
    }

private:
    void bit(uint32_t b) {
        if (used_ == 0) out_.push_back(0);
        out_.back() = static_cast<char>(static_cast<uint8_t>(out_.back()) | (b << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string out_;
    unsigned used_ = 0;
};

// Canonical code values for the given lengths (RFC 1951 3.2.2).
inline std::vector<uint32_t> canonicalCodes(const std::vector<unsigned>& lengths) {
    unsigned count[16] = {};
    for (unsigned l : lengths)
        if (l) ++count[l];
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (unsigned len = 1; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

inline std::vector<unsigned> fixedLiteralLengths() {
    std::vector<unsigned> l(288);
    for (unsigned s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return l;
}

// Writes fixed-Huffman literals and matches.
class FixedBlockWriter {
public:
    explicit FixedBlockWriter(BitWriter& w) : w_(w), codes_(canonicalCodes(fixedLiteralLengths())) {}
    void header(bool final) {
        w_.bits(final ? 1 : 0, 1);
        w_.bits(1, 2);
    }
    void literal(uint8_t b) { w_.code(codes_[b], b < 144 ? 8 : 9); }
    void endOfBlock() { w_.code(codes_[256], 7); }
    // Length symbol with its extra bits, then a distance symbol (5-bit fixed code) with its extra.
    void match(unsigned lengthSymbol, unsigned lengthExtra, unsigned extraCount, unsigned distSymbol,
               unsigned distExtra, unsigned distExtraCount) {
        w_.code(codes_[lengthSymbol], lengthSymbol < 280 ? 7 : 8);
        w_.bits(lengthExtra, extraCount);
        w_.code(distSymbol, 5);
        w_.bits(distExtra, distExtraCount);
    }

private:
    BitWriter& w_;
    std::vector<uint32_t> codes_;
};

// A fixed-Huffman stream of n zero bytes, built without the n bytes themselves.
inline std::string zeroStream(size_t n) {
    BitWriter w;
    FixedBlockWriter f(w);
    f.header(true);
    if (n > 0) f.literal(0), --n;
    for (; n >= 258; n -= 258) f.match(285, 0, 0, 0, 0, 0);
    for (; n > 0; --n) f.literal(0);
    f.endOfBlock();
    return w.finish();
}

// zlib's raw DEFLATE of `data`, optionally flushing every `flushEvery` bytes (full flushes add
// empty stored blocks between Huffman blocks).
inline std::string zlibDeflate(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY,
                               size_t flushEvery = 0) {
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out;
    size_t at = 0;
    const size_t step = flushEvery ? flushEvery : data.size();
    do {
        const size_t n = std::min(step, data.size() - at);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        s.avail_in = static_cast<uInt>(n);
        at += n;
        const int flush = at == data.size() ? Z_FINISH : Z_FULL_FLUSH;
        int rc;
        do {
            char buf[65536];
            s.next_out = reinterpret_cast<Bytef*>(buf);
            s.avail_out = sizeof buf;
            rc = deflate(&s, flush);
            out.append(buf, sizeof buf - s.avail_out);
        } while (s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    } while (at < data.size());
    deflateEnd(&s);
    return out;
}

// zlib's raw inflate of `data` (as much as it can decode).
inline std::string zlibInflate(const std::string& data) {
    z_stream s{};
    inflateInit2(&s, -15);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int rc;
    do {
        char buf[65536];
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_SYNC_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
    } while (rc == Z_OK && (s.avail_out == 0 || s.avail_in > 0));
    inflateEnd(&s);
    return out;
}

// One entry of a hand-built ZIP archive. Unset sizes are computed from the data.
struct ZipItem {
    std::string name;
    std::string data;            // as stored in the archive (already compressed for method 8)
    uint16_t method = 0;
    uint16_t flags = 0;
    int64_t uncompressedSize = -1;  // central directory value; -1: data.size() for stored entries
    bool dataDescriptor = false;    // zero sizes in the local header, as streaming writers do
};

inline void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

struct ZipLayout {
    std::string archive;
    size_t directoryOffset = 0;
    size_t endOfDirectoryOffset = 0;
};

inline ZipLayout buildZip(const std::vector<ZipItem>& items, const std::string& comment = "",
                          int64_t declaredCount = -1) {
    ZipLayout z;
    std::string& a = z.archive;
    std::vector<uint32_t> offsets;
    for (const ZipItem& it : items) {
        offsets.push_back(static_cast<uint32_t>(a.size()));
        const uint32_t size = it.uncompressedSize >= 0 ? static_cast<uint32_t>(it.uncompressedSize)
                                                      : static_cast<uint32_t>(it.data.size());
        put32(a, 0x04034B50);
        put16(a, 20);
        put16(a, it.flags | (it.dataDescriptor ? 8 : 0));
        put16(a, it.method);
        put32(a, 0);  // time, date
        put32(a, 0);  // crc
        put32(a, it.dataDescriptor ? 0 : static_cast<uint32_t>(it.data.size()));
        put32(a, it.dataDescriptor ? 0 : size);
        put16(a, static_cast<uint32_t>(it.name.size()));
        put16(a, 0);
        a += it.name;
        a += it.data;
        if (it.dataDescriptor) {
            put32(a, 0x08074B50);
            put32(a, 0);
            put32(a, static_cast<uint32_t>(it.data.size()));
            put32(a, size);
        }
    }
    z.directoryOffset = a.size();
    for (size_t i = 0; i < items.size(); ++i) {
        const ZipItem& it = items[i];
        const uint32_t size = it.uncompressedSize >= 0 ? static_cast<uint32_t>(it.uncompressedSize)
                                                      : static_cast<uint32_t>(it.data.size());
        put32(a, 0x02014B50);
        put16(a, 20);
        put16(a, 20);
        put16(a, it.flags | (it.dataDescriptor ? 8 : 0));
        put16(a, it.method);
        put32(a, 0);
        put32(a, 0);
        put32(a, static_cast<uint32_t>(it.data.size()));
        put32(a, size);
        put16(a, static_cast<uint32_t>(it.name.size()));
        put16(a, 0);
        put16(a, 0);
        put16(a, 0);
        put16(a, 0);
        put32(a, 0);
        put32(a, offsets[i]);
        a += it.name;
    }
    const size_t directorySize = a.size() - z.directoryOffset;
    z.endOfDirectoryOffset = a.size();
    const uint32_t count = declaredCount >= 0 ? static_cast<uint32_t>(declaredCount) : static_cast<uint32_t>(items.size());
    put32(a, 0x06054B50);
    put16(a, 0);
    put16(a, 0);
    put16(a, count);
    put16(a, count);
    put32(a, static_cast<uint32_t>(directorySize));
    put32(a, static_cast<uint32_t>(z.directoryOffset));
    put16(a, static_cast<uint32_t>(comment.size()));
    a += comment;
    return z;
}

inline ZipItem deflated(std::string name, const std::string& content, int level = 6) {
    ZipItem it;
    it.name = std::move(name);
    it.data = zlibDeflate(content, level);
    it.method = 8;
    it.uncompressedSize = static_cast<int64_t>(content.size());
    return it;
}

inline ZipItem stored(std::string name, std::string content) {
    ZipItem it;
    it.name = std::move(name);
    it.data = std::move(content);
    return it;
}

} // namespace corvanel::testing
