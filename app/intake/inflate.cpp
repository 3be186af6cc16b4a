#include "intake/inflate.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace corvanel::intake {
namespace {

// A decode-table entry drives one step: bits 0-3 the code length (for a subtable link: the
// number of index bits of the subtable), bits 4-7 the extra bits that follow the code, bits 8-10
// the kind, bits 16-31 the value (literal byte, length or distance base, or subtable offset).
enum Kind : uint32_t { kInvalid = 0, kLiteral, kLength, kEndOfBlock, kDistance, kSubtable };

constexpr uint32_t makeEntry(uint32_t kind, uint32_t length, uint32_t extra, uint32_t value) {
    return length | extra << 4 | kind << 8 | value << 16;
}
inline uint32_t codeLength(uint32_t e) { return e & 15; }
inline uint32_t extraBits(uint32_t e) { return (e >> 4) & 15; }
inline uint32_t kindOf(uint32_t e) { return (e >> 8) & 7; }
inline uint32_t valueOf(uint32_t e) { return e >> 16; }

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                     33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class Alphabet { literalLength, distance, codeLength };

uint32_t symbolEntry(Alphabet alphabet, unsigned symbol, unsigned length) {
    switch (alphabet) {
    case Alphabet::literalLength:
        if (symbol < 256) return makeEntry(kLiteral, length, 0, symbol);
        if (symbol == 256) return makeEntry(kEndOfBlock, length, 0, 0);
        if (symbol <= 285) return makeEntry(kLength, length, kLengthExtra[symbol - 257], kLengthBase[symbol - 257]);
        return makeEntry(kInvalid, length, 0, 0);  // 286 and 287 have fixed codes but no meaning
    case Alphabet::distance:
        if (symbol < 30) return makeEntry(kDistance, length, kDistanceExtra[symbol], kDistanceBase[symbol]);
        return makeEntry(kInvalid, length, 0, 0);
    case Alphabet::codeLength:
        return makeEntry(kLiteral, length, 0, symbol);
    }
    return 0;
}

constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kLitLenMainBits = 10;
constexpr unsigned kDistMainBits = 8;
// A main table plus, at worst, one full-depth subtable per symbol.
constexpr size_t kLitLenTableSize = (1u << kLitLenMainBits) + 288 * (1u << (kMaxCodeLength - kLitLenMainBits));
constexpr size_t kDistTableSize = (1u << kDistMainBits) + 32 * (1u << (kMaxCodeLength - kDistMainBits));
constexpr size_t kCodeLengthTableSize = 1u << 7;

struct DecodeTable {
    const uint32_t* entries = nullptr;
    unsigned mainBits = 0;
    uint64_t mainMask = 0;

    // The entry for the next code in `bits` (bits beyond the input's end read as zeros).
    uint32_t lookup(uint64_t bits) const {
        uint32_t e = entries[bits & mainMask];
        if (kindOf(e) == kSubtable) e = entries[valueOf(e) + ((bits >> mainBits) & ((1u << codeLength(e)) - 1))];
        return e;
    }
};

unsigned reverseBits(unsigned code, unsigned length) {
    unsigned r = 0;
    for (unsigned i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// Builds the canonical code (RFC 1951 3.2.2) of `lengths` into `storage`. Throws HuffmanTableError
// for lengths above 15, an oversubscribed code, or an incomplete one (allowed only when there are
// no codes at all, or outside the code-length alphabet for a single code of length 1).
DecodeTable buildTable(const uint8_t* lengths, unsigned count, Alphabet alphabet, unsigned mainBitsLimit,
                       uint32_t* storage) {
    std::array<unsigned, kMaxCodeLength + 1> perLength{};
    unsigned maxLength = 0;
    for (unsigned s = 0; s < count; ++s) maxLength = std::max<unsigned>(maxLength, lengths[s]);
    if (maxLength > kMaxCodeLength) throw HuffmanTableError("Invalid Huffman code length");
    for (unsigned s = 0; s < count; ++s)
        if (lengths[s] != 0) ++perLength[lengths[s]];
    long left = 1;
    for (unsigned len = 1; len <= maxLength; ++len) {
        left = 2 * left - perLength[len];
        if (left < 0) throw HuffmanTableError("Oversubscribed Huffman table");
    }
    const bool codeLengthAlphabet = alphabet == Alphabet::codeLength;
    if (left > 0 && maxLength > (codeLengthAlphabet ? 0u : 1u)) throw HuffmanTableError("Incomplete Huffman table");

    DecodeTable table;
    table.entries = storage;
    table.mainBits = std::min(maxLength, mainBitsLimit);
    table.mainMask = (uint64_t{1} << table.mainBits) - 1;
    const unsigned mainSize = 1u << table.mainBits;
    const unsigned subBits = maxLength > table.mainBits ? maxLength - table.mainBits : 0;
    std::fill(storage, storage + mainSize, 0u);

    std::array<unsigned, kMaxCodeLength + 2> nextCode{};
    unsigned code = 0;
    for (unsigned len = 1; len <= maxLength; ++len) {
        code = (code + perLength[len - 1]) << 1;
        nextCode[len] = code;
    }
    unsigned nextSubtable = mainSize;
    for (unsigned s = 0; s < count; ++s) {
        const unsigned len = lengths[s];
        if (len == 0) continue;
        const unsigned rev = reverseBits(nextCode[len]++, len);
        const uint32_t e = symbolEntry(alphabet, s, len);
        if (len <= table.mainBits) {
            for (unsigned i = rev; i < mainSize; i += 1u << len) storage[i] = e;
            continue;
        }
        uint32_t& link = storage[rev & (mainSize - 1)];
        if (kindOf(link) != kSubtable) {
            link = makeEntry(kSubtable, subBits, 0, nextSubtable);
            std::fill(storage + nextSubtable, storage + nextSubtable + (1u << subBits), 0u);
            nextSubtable += 1u << subBits;
        }
        uint32_t* sub = storage + valueOf(link);
        for (unsigned i = rev >> table.mainBits; i < (1u << subBits); i += 1u << (len - table.mainBits)) sub[i] = e;
    }
    return table;
}

struct FixedTables {
    std::array<uint32_t, kLitLenTableSize> litLenStorage;
    std::array<uint32_t, kDistTableSize> distStorage;
    DecodeTable litLen, dist;

    FixedTables() {
        std::array<uint8_t, 288> lengths;
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        litLen = buildTable(lengths.data(), 288, Alphabet::literalLength, kLitLenMainBits, litLenStorage.data());
        std::array<uint8_t, 32> distLengths;
        distLengths.fill(5);
        dist = buildTable(distLengths.data(), 32, Alphabet::distance, kDistMainBits, distStorage.data());
    }
};

const FixedTables& fixedTables() {
    static const FixedTables tables;
    return tables;
}

// Worst-case margins of the unchecked loop: one step reads at most a 15-bit length code with 5
// extra bits and a 15-bit distance code with 13 extra bits, and writes at most one 258-byte match,
// copied in words of up to 16 bytes that may run 15 bytes past its end.
constexpr unsigned kMaxStepBits = 15 + 5 + 15 + 13;
constexpr unsigned kRefillBits = 56;
static_assert(kMaxStepBits <= kRefillBits, "one refill must cover a whole step");
constexpr size_t kMaxMatch = 258;
constexpr size_t kCopySlack = 16;
constexpr size_t kFastInputMargin = 8;  // one 64-bit load

} // namespace

InflateOutput::InflateOutput(size_t cap, size_t sizeHint) : cap_(cap) {
    bytes_.reserve(std::min(sizeHint, cap) + kMaxMatch + kCopySlack);
}

class Inflater {
public:
    Inflater(std::string_view compressed, InflateOutput& out)
        : begin_(reinterpret_cast<const uint8_t*>(compressed.data())), in_(begin_), end_(begin_ + compressed.size()),
          out_(out), buf_(out.bytes_), cap_(out.cap_) {
        pos_ = buf_.size();
    }

    void run() {
        try {
            while (in_ < end_) {
                bool final = false;
                if (!block(final) || final) break;
            }
        } catch (...) {
            buf_.setSize(std::min(pos_, buf_.capacity()));
            throw;
        }
        buf_.setSize(pos_);
    }

private:
    // --- bit reader, exact form: only bytes that are needed are fetched ---

    void normalise() {
        if (bitsLeft_ < 64) bits_ &= (uint64_t{1} << bitsLeft_) - 1;
    }
    void refillSlow() {
        while (bitsLeft_ <= 56 && in_ < end_) {
            bits_ |= uint64_t{*in_++} << bitsLeft_;
            bitsLeft_ += 8;
        }
    }
    // The next n bits (first bit read least significant), or -1 when the input ends first.
    long readBits(unsigned n) {
        refillSlow();
        if (bitsLeft_ < n) return -1;
        const long v = static_cast<long>(bits_ & ((uint64_t{1} << n) - 1));
        consume(n);
        return v;
    }
    void consume(unsigned n) {
        bits_ >>= n;
        bitsLeft_ -= n;
    }
    // Decodes one code; kInvalid when no code fits in the bits that remain.
    uint32_t decodeSymbol(const DecodeTable& table) {
        refillSlow();
        const uint32_t e = table.lookup(bits_);
        if (kindOf(e) == kInvalid || codeLength(e) > bitsLeft_) return 0;
        consume(codeLength(e));
        return e;
    }
    // Returns the whole bytes fetched ahead of need, so a following stored block starts aligned.
    void giveBackWholeBytes() {
        while (bitsLeft_ >= 8) {
            bitsLeft_ -= 8;
            --in_;
        }
        normalise();
    }

    // --- output ---

    void ensureRoom(size_t n) {
        if (n > cap_ - pos_) throw OutputLimitExceeded();
        if (buf_.capacity() - pos_ >= n + kCopySlack) return;
        // Small outputs double; a large one that outgrows its size hint moves once to the whole
        // cap, which costs address space only until the bytes are written.
        constexpr size_t kDoublingLimit = 1 << 20;
        const size_t want = buf_.capacity() < kDoublingLimit
                                ? std::max({buf_.capacity() * 2, pos_ + n + kCopySlack, size_t{32768}})
                                : cap_ + kMaxMatch + kCopySlack;
        buf_.reserve(std::min(want, cap_ + kMaxMatch + kCopySlack));
    }
    // The last output position at which the unchecked loop may still take a full step.
    size_t fastLimit() const {
        const size_t byCapacity = buf_.capacity() >= kMaxMatch + kCopySlack ? buf_.capacity() - kMaxMatch - kCopySlack : 0;
        const size_t byCap = cap_ >= kMaxMatch ? cap_ - kMaxMatch : 0;
        return std::min(byCapacity, byCap);
    }

    // --- blocks ---

    bool block(bool& final) {
        const long header = readBits(3);
        if (header < 0) return false;
        final = (header & 1) != 0;
        switch (header >> 1) {
        case 0: return storedBlock();
        case 1: return huffmanBlock(fixedTables().litLen, fixedTables().dist);
        case 2: return dynamicBlock();
        default: return false;
        }
    }

    bool storedBlock() {
        giveBackWholeBytes();
        bits_ = 0;
        bitsLeft_ = 0;
        if (end_ - in_ < 4) return false;
        const unsigned len = in_[0] | in_[1] << 8;
        const unsigned nlen = in_[2] | in_[3] << 8;
        in_ += 4;
        if (len != (nlen ^ 0xFFFFu)) return false;
        if (static_cast<size_t>(end_ - in_) < len) return false;
        ensureRoom(len);
        std::memcpy(buf_.data() + pos_, in_, len);
        pos_ += len;
        in_ += len;
        return true;
    }

    bool dynamicBlock() {
        const long hlit = readBits(5), hdist = readBits(5), hclen = readBits(4);
        if (hlit < 0 || hdist < 0 || hclen < 0) return false;
        const unsigned litCount = hlit + 257, distCount = hdist + 1, codeLengthCount = hclen + 4;
        if (litCount > 286) return false;
        std::array<uint8_t, 19> codeLengthLengths{};
        for (unsigned i = 0; i < codeLengthCount; ++i) {
            const long v = readBits(3);
            if (v < 0) return false;
            codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(v);
        }
        const DecodeTable codeLengthTable =
            buildTable(codeLengthLengths.data(), 19, Alphabet::codeLength, 7, codeLengthStorage_.data());

        std::array<uint8_t, 286 + 32> lengths{};
        const unsigned total = litCount + distCount;
        unsigned previous = 0;
        for (unsigned i = 0; i < total;) {
            const uint32_t e = decodeSymbol(codeLengthTable);
            if (e == 0) return false;
            const unsigned symbol = valueOf(e);
            unsigned repeat = 0, value = 0;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                previous = symbol;
                continue;
            }
            long extra = -1;
            if (symbol == 16) {
                if (i == 0) return false;
                extra = readBits(2);
                repeat = 3 + extra;
                value = previous;
            } else if (symbol == 17) {
                extra = readBits(3);
                repeat = 3 + extra;
                previous = 0;
            } else if (symbol == 18) {
                extra = readBits(7);
                repeat = 11 + extra;
                previous = 0;
            }
            if (extra < 0 || repeat > total - i) return false;
            std::fill(lengths.begin() + i, lengths.begin() + i + repeat, static_cast<uint8_t>(value));
            i += repeat;
        }
        const DecodeTable litLen =
            buildTable(lengths.data(), litCount, Alphabet::literalLength, kLitLenMainBits, litLenStorage_.data());
        const DecodeTable dist =
            buildTable(lengths.data() + litCount, distCount, Alphabet::distance, kDistMainBits, distStorage_.data());
        return huffmanBlock(litLen, dist);
    }

    // Decodes block data until the end-of-block code (true) or damage (false). The unchecked loop
    // runs while the margins above hold; the checked step handles the input's and output's tails.
    bool huffmanBlock(const DecodeTable& litLen, const DecodeTable& dist) {
        for (;;) {
            size_t limit = fastLimit();
            if (pos_ > limit && buf_.capacity() < cap_ + kMaxMatch + kCopySlack) {
                ensureRoom(std::min(cap_ - pos_, kMaxMatch));
                limit = fastLimit();
            }
            if (end_ - in_ >= static_cast<long>(kFastInputMargin) && pos_ <= limit) {
                const int r = fastSteps(litLen, dist, limit);
                if (r != 0) return r > 0;
                continue;
            }
            normalise();
            const int r = checkedStep(litLen, dist);
            if (r != 0) return r > 0;
        }
    }

    // Returns 1 at the end of the block, -1 on damage, 0 when a margin no longer holds.
    int fastSteps(const DecodeTable& litLen, const DecodeTable& dist, size_t limit) {
        uint8_t* const base = reinterpret_cast<uint8_t*>(buf_.data());
        uint8_t* out = base + pos_;
        uint8_t* const outLimit = base + limit;
        const uint8_t* const inLimit = end_ - kFastInputMargin;
        uint64_t bits = bits_;
        unsigned left = bitsLeft_;
        const uint8_t* in = in_;
        int result = 0;
        while (in <= inLimit && out <= outLimit) {
            uint64_t word;
            std::memcpy(&word, in, 8);
            bits |= word << left;
            in += (63 - left) >> 3;
            left |= kRefillBits;

            uint32_t e = litLen.lookup(bits);
            unsigned n = codeLength(e);
            bits >>= n;
            left -= n;
            const uint32_t kind = kindOf(e);
            if (kind == kLiteral) {
                *out++ = static_cast<uint8_t>(valueOf(e));
                // More literals often fit in the same refill.
                for (int more = 0; more < 2 && left >= kMaxCodeLength; ++more) {
                    e = litLen.lookup(bits);
                    if (kindOf(e) != kLiteral) break;
                    n = codeLength(e);
                    bits >>= n;
                    left -= n;
                    *out++ = static_cast<uint8_t>(valueOf(e));
                }
                continue;
            }
            if (kind != kLength) {
                result = kind == kEndOfBlock ? 1 : -1;
                break;
            }
            unsigned extra = extraBits(e);
            const size_t length = valueOf(e) + (bits & ((uint64_t{1} << extra) - 1));
            bits >>= extra;
            left -= extra;
            e = dist.lookup(bits);
            if (kindOf(e) != kDistance) {
                result = -1;
                break;
            }
            n = codeLength(e);
            bits >>= n;
            left -= n;
            extra = extraBits(e);
            const size_t distance = valueOf(e) + (bits & ((uint64_t{1} << extra) - 1));
            bits >>= extra;
            left -= extra;
            if (distance > static_cast<size_t>(out - base)) {
                result = -1;
                break;
            }
            const uint8_t* src = out - distance;
            uint8_t* const stop = out + length;
            if (distance >= 16) {
                do {
                    std::memcpy(out, src, 16);
                    out += 16;
                    src += 16;
                } while (out < stop);
            } else if (distance >= 8) {
                do {
                    std::memcpy(out, src, 8);
                    out += 8;
                    src += 8;
                } while (out < stop);
            } else if (distance == 1) {
                std::memset(out, *src, length);
            } else {
                do *out++ = *src++;
                while (out < stop);
            }
            out = stop;
        }
        bits_ = bits;
        bitsLeft_ = left;
        in_ = in;
        pos_ = static_cast<size_t>(out - base);
        if (result == 1) giveBackWholeBytes();
        return result;
    }

    // One symbol with every bound checked, following the input to its last bit.
    int checkedStep(const DecodeTable& litLen, const DecodeTable& dist) {
        uint32_t e = decodeSymbol(litLen);
        switch (kindOf(e)) {
        case kLiteral:
            ensureRoom(1);
            buf_.data()[pos_++] = static_cast<char>(valueOf(e));
            return 0;
        case kEndOfBlock: giveBackWholeBytes(); return 1;
        case kLength: break;
        default: return -1;
        }
        const long lengthExtra = readBits(extraBits(e));
        if (lengthExtra < 0) return -1;
        const size_t length = valueOf(e) + lengthExtra;
        e = decodeSymbol(dist);
        if (kindOf(e) != kDistance) return -1;
        const long distanceExtra = readBits(extraBits(e));
        if (distanceExtra < 0) return -1;
        const size_t distance = valueOf(e) + distanceExtra;
        if (distance > pos_) return -1;
        ensureRoom(length);
        char* out = buf_.data() + pos_;
        const char* from = out - distance;
        for (size_t i = 0; i < length; ++i) out[i] = from[i];
        pos_ += length;
        return 0;
    }

    const uint8_t* begin_;
    const uint8_t* in_;
    const uint8_t* end_;
    uint64_t bits_ = 0;
    unsigned bitsLeft_ = 0;
    InflateOutput& out_;
    ByteBuffer& buf_;
    size_t cap_;
    size_t pos_ = 0;
    std::array<uint32_t, kLitLenTableSize> litLenStorage_;
    std::array<uint32_t, kDistTableSize> distStorage_;
    std::array<uint32_t, kCodeLengthTableSize> codeLengthStorage_;
};

void inflate(std::string_view compressed, InflateOutput& out) {
    auto inflater = std::make_unique<Inflater>(compressed, out);
    inflater->run();
}

} // namespace corvanel::intake
