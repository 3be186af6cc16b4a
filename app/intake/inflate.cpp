#include "intake/inflate.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace corvanel::intake {
namespace {

// A decode-table entry drives one step of the decoder:
//   bits 0-5    the bits the step consumes: the code and the extra bits that follow it (a subtable
//               link: the subtable's index bits). Alone in the low bits, so the entry itself is
//               the shift count, and a length or distance's extra bits are the bits below it.
//   bit 6       a second literal follows (a pair: two literals whose codes fit the main index)
//   bit 7       literal
//   bits 8-11   the length of the code itself (a pair: of the first one); the extra bits start there
//   bit 12      exceptional: a subtable link, the end of the block or a symbol without meaning
//   bit 13      subtable link;  bit 14  end of block
//   bit 15      a whole match: a length code, its extra bits and a distance code that all fit the
//               main index (bits 0-5 then count the distance's extra bits too, bits 8-11 say where
//               they start, and the value is the length in bits 16-24 and the distance symbol in
//               bits 25-29)
//   bits 16-31  the value: literal byte (a pair: the second byte in bits 24-31), length or distance
//               base, code-length symbol or subtable offset
// The hot loop tests each flag with one instruction and stores a pair's bytes with one shift.
constexpr uint32_t kPairFlag = 1u << 6;
constexpr uint32_t kLiteralFlag = 1u << 7;
constexpr uint32_t kExceptionalFlag = 1u << 12;
constexpr uint32_t kSubtableFlag = 1u << 13;
constexpr uint32_t kEndFlag = 1u << 14;
constexpr uint32_t kMatchFlag = 1u << 15;
constexpr uint32_t kInvalidEntry = kExceptionalFlag;  // also fills unused slots of an incomplete code

constexpr uint32_t makeEntry(uint32_t flags, uint32_t length, uint32_t extra, uint32_t value) {
    return (length + extra) | flags | length << 8 | value << 16;
}
inline uint32_t stepBits(uint32_t e) { return e & 63; }
inline uint32_t codeLength(uint32_t e) { return (e >> 8) & 15; }
inline uint32_t extraBits(uint32_t e) { return stepBits(e) - codeLength(e); }
inline uint32_t valueOf(uint32_t e) { return e >> 16; }
inline bool isLiteral(uint32_t e) { return (e & kLiteralFlag) != 0; }
inline size_t matchLength(uint32_t e) { return (e >> 16) & 511; }
inline unsigned matchDistanceSymbol(uint32_t e) { return e >> 25; }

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
        if (symbol < 256) return makeEntry(kLiteralFlag, length, 0, symbol);
        if (symbol == 256) return makeEntry(kExceptionalFlag | kEndFlag, length, 0, 0);
        if (symbol <= 285) return makeEntry(0, length, kLengthExtra[symbol - 257], kLengthBase[symbol - 257]);
        return kInvalidEntry;  // 286 and 287 have fixed codes but no meaning
    case Alphabet::distance:
        if (symbol < 30) return makeEntry(0, length, kDistanceExtra[symbol], kDistanceBase[symbol]);
        return kInvalidEntry;
    case Alphabet::codeLength:
        return makeEntry(kLiteralFlag, length, 0, symbol);
    }
    return kInvalidEntry;
}

constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kLitLenMainBits = 11;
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
        const uint32_t e = entries[bits & mainMask];
        return e & kSubtableFlag ? subtableEntry(entries, mainBits, e, bits) : e;
    }
    // The entry a subtable link leads to.
    static uint32_t subtableEntry(const uint32_t* entries, unsigned mainBits, uint32_t link, uint64_t bits) {
        return entries[valueOf(link) + ((bits >> mainBits) & ((uint64_t{1} << stepBits(link)) - 1))];
    }
};

constexpr std::array<uint8_t, 256> kReversedBytes = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
        for (unsigned b = 0; b < 8; ++b) t[i] |= static_cast<uint8_t>(((i >> b) & 1u) << (7 - b));
    return t;
}();

// The code read from its first bit: codes are sent most significant bit first, the buffer is
// filled least significant bit first.
unsigned reverseBits(unsigned code, unsigned length) {
    return (kReversedBytes[code & 0xFF] << 8 | kReversedBytes[code >> 8]) >> (16 - length);
}

// Joins two literals into one main-table entry wherever both codes fit in the index. The first
// code's length stays in the entry, so a step that must take one symbol at a time still can.
// Only the slots that start with a short enough literal are visited, each first literal's slots
// in turn; the second literal is read from a copy of the table's low end, which pairs overwrite.
// Without branches: whether a slot pairs up follows no pattern a predictor could learn.
// `sorted` holds the `coded` symbols that have a code, in the order of their codes.
void addPairs(uint32_t* main, const uint8_t* lengths, const uint16_t* sorted, unsigned coded,
              const std::array<unsigned, kMaxCodeLength + 1>& perLength) {
    constexpr unsigned kBits = kLitLenMainBits;
    unsigned k = 0;
    while (k < coded && sorted[k] >= 256) ++k;
    if (k == coded) return;  // no literal has a code
    const unsigned shortest = lengths[sorted[k]];
    if (2 * shortest > kBits) return;
    std::array<uint32_t, 1u << (kBits - 1)> seconds;
    std::copy_n(main, 1u << (kBits - shortest), seconds.begin());
    unsigned code = 0;
    k = 0;
    for (unsigned len = 1; len <= kBits - shortest; ++len, code <<= 1) {
        for (unsigned n = 0; n < perLength[len]; ++n, ++code, ++k) {
            if (sorted[k] >= 256) continue;
            const unsigned rev = reverseBits(code, len);
            const uint32_t first = main[rev];
            const unsigned room = kBits - len;
            for (unsigned j = 0; j < (1u << room); ++j) {
                const uint32_t second = seconds[j];
                const unsigned secondLength = stepBits(second);
                // A single literal's entry already holds the first length in both places and the byte.
                const uint32_t pair = first + secondLength + kPairFlag + ((second & 0xFF'0000u) << 8);
                const uint32_t join = ((second & kLiteralFlag) != 0) & (secondLength <= room);
                main[rev | j << len] = first ^ ((first ^ pair) & (0 - join));
            }
        }
    }
}

// Builds the canonical code (RFC 1951 3.2.2) of `lengths` into `storage`. Throws HuffmanTableError
// for lengths above 15, an oversubscribed code, or an incomplete one (allowed only when there are
// no codes at all, or outside the code-length alphabet for a single code of length 1).
DecodeTable buildTable(const uint8_t* lengths, unsigned count, Alphabet alphabet, unsigned mainIndexBits,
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
    // The main table has its full size even for short codes, so the unchecked loop indexes it
    // with a constant mask.
    table.mainBits = mainIndexBits;
    table.mainMask = (uint64_t{1} << table.mainBits) - 1;

    // The symbols in the order of their codes: by length, then by symbol.
    std::array<unsigned, kMaxCodeLength + 1> next{};
    for (unsigned len = 2; len <= kMaxCodeLength; ++len) next[len] = next[len - 1] + perLength[len - 1];
    std::array<uint16_t, 288> sorted;
    for (unsigned s = 0; s < count; ++s)
        if (lengths[s] != 0) sorted[next[lengths[s]]++] = static_cast<uint16_t>(s);

    // The main table grows by doubling: after the codes of one length are placed in the first
    // 2^length entries, copying them behind themselves repeats every entry for the index bit that
    // the codes so far do not look at. Block copies instead of one scattered store per repeat;
    // slots no code reaches stay invalid.
    storage[0] = storage[1] = kInvalidEntry;
    unsigned code = 0;
    unsigned k = 0;
    for (unsigned len = 1; len <= table.mainBits; ++len, code <<= 1) {
        for (unsigned n = 0; n < perLength[len]; ++n, ++code)
            storage[reverseBits(code, len)] = symbolEntry(alphabet, sorted[k++], len);
        if (len < table.mainBits) std::copy_n(storage, 1u << len, storage + (1u << len));
    }
    // Longer codes go to subtables of the longest code's remaining bits. Their codes ascend, so
    // those sharing a main slot come one after another.
    const unsigned subBits = maxLength > table.mainBits ? maxLength - table.mainBits : 0;
    unsigned nextSubtable = 1u << table.mainBits;
    unsigned slot = ~0u;
    uint32_t* sub = nullptr;
    for (unsigned len = table.mainBits + 1; len <= maxLength; ++len, code <<= 1) {
        for (unsigned n = 0; n < perLength[len]; ++n, ++code) {
            const unsigned rev = reverseBits(code, len);
            if ((rev & table.mainMask) != slot) {
                slot = rev & table.mainMask;
                storage[slot] = subBits | kExceptionalFlag | kSubtableFlag | nextSubtable << 16;
                sub = storage + nextSubtable;
                std::fill(sub, sub + (1u << subBits), kInvalidEntry);
                nextSubtable += 1u << subBits;
            }
            const uint32_t e = symbolEntry(alphabet, sorted[k++], len);
            for (unsigned i = rev >> table.mainBits; i < (1u << subBits); i += 1u << (len - table.mainBits)) sub[i] = e;
        }
    }
    if (alphabet == Alphabet::literalLength) addPairs(storage, lengths, sorted.data(), k, perLength);
    return table;
}

// Joins each main-table length code with the distance code that follows it wherever both codes
// and the length's extra bits fit in the main index (in the workbooks we measured, 92-97 % of the
// matches), so the loop takes a whole match in one step and its next lookup waits for one table
// load instead of two. Slots whose index bits hold a longer distance code keep the length entry.
void addMatches(uint32_t* main, const DecodeTable& dist) {
    constexpr unsigned kBits = kLitLenMainBits;
    for (unsigned i = 0; i < (1u << kBits); ++i) {
        const uint32_t e = main[i];
        if (e & (kLiteralFlag | kExceptionalFlag)) continue;
        const unsigned codeEnd = stepBits(e);  // the length's code and extra bits
        const uint32_t d = dist.entries[(i >> codeEnd) & dist.mainMask];
        const unsigned distanceStart = codeEnd + codeLength(d);
        if ((d & kExceptionalFlag) || distanceStart > kBits) continue;
        const unsigned length = valueOf(e) + ((i & ((1u << codeEnd) - 1)) >> codeLength(e));
        // The distance symbol from its base: 1-4 stand alone, then two bases per power of two.
        const unsigned b = valueOf(d) - 1;
        const unsigned lg = std::bit_width(b) - 1;
        const unsigned symbol = b < 4 ? b : 2 * lg + ((b >> (lg - 1)) & 1);
        static_assert(kLitLenMainBits < 16 && kLengthBase.back() < 512 && kDistanceBase.size() <= 128);
        main[i] = (distanceStart + extraBits(d)) | distanceStart << 8 | kMatchFlag | length << 16 | symbol << 25;
    }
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
        addMatches(litLenStorage.data(), dist);
    }
};

const FixedTables& fixedTables() {
    static const FixedTables tables;
    return tables;
}

// Worst-case margins of the unchecked loop. A refill tops the bit buffer up to at least 56 bits;
// a match step then reads a length code with its extra bits and a distance code (at most 15 bits)
// with up to 13 extra bits, looks the next code up and only then refills, so the refill's load
// and shift stay off the chain from one code to the next. That needs a length from the main
// table (at most kLitLenMainBits of code and 5 extra bits); a length from a subtable (up to 15
// bits of code) refills before its distance. The loop writes at most a run of literal steps and
// one 258-byte match, copied in words that may run 31 bytes past its end.
constexpr unsigned kMaxMainLengthStep = kLitLenMainBits + 5;
constexpr unsigned kMaxLengthStep = 15 + 5;
constexpr unsigned kMaxDistanceStep = 15 + 13;
constexpr unsigned kRefillBits = 56;
static_assert(kMaxMainLengthStep + kMaxDistanceStep + kLitLenMainBits <= kRefillBits,
              "a match whose length is in the main table leaves bits for the next lookup");
static_assert(kMaxDistanceStep + kLitLenMainBits <= kRefillBits && kMaxLengthStep <= kRefillBits,
              "a refill between a subtable length and its distance does the same");
static_assert(kLitLenMainBits + 13 + kLitLenMainBits <= kRefillBits, "so does a whole-match entry");
constexpr size_t kMaxMatch = 258;
constexpr size_t kCopySlack = 32;
// Three 64-bit loads at most per pass (after a literal run, after a subtable length, after the
// match), each at most 7 bytes further on than the one before.
constexpr size_t kFastInputMargin = 24;
// Main-table literal steps taken per refill: each consumes at most kLitLenMainBits, and the
// entry looked up after the last needs kLitLenMainBits more.
constexpr unsigned kLiteralsPerRefill = 4;
static_assert((kLiteralsPerRefill + 1) * kLitLenMainBits <= kRefillBits);
// One pass of the loop: a run of literal steps (two bytes at most each) that may end in a match.
constexpr size_t kMaxPassOutput = 2 * kLiteralsPerRefill + kMaxMatch;

// The bit reader's and the output's state as the unchecked loop carries it.
struct FastCursor {
    const uint8_t* in;
    uint64_t bits;
    unsigned left;
    uint8_t* out;
};

// Copies a match inside the unchecked loop's margins. Most matches are short, so the first 32
// bytes are copied whatever the length (no loop exit to mispredict) and may run up to 31 bytes
// past the match's end. A source at least 16 bytes back goes in 16-byte words (measured: about
// 2 % faster than 8-byte words on both streams of the bench workbook). Shorter distances repeat
// their pattern: after the first word, a source a whole number of patterns of at least 8 bytes
// back makes 8-byte word copies exact and never overlap.
[[gnu::always_inline]] inline void copyMatch(uint8_t* out, size_t distance, size_t length) {
    static_assert(kCopySlack >= 32);
    const uint8_t* src = out - distance;
    uint8_t* const stop = out + length;
    if (distance >= 16) {
        std::memcpy(out, src, 16);
        std::memcpy(out + 16, src + 16, 16);
        for (out += 32; out < stop; out += 16) std::memcpy(out, out - distance, 16);
        return;
    }
    size_t gap = distance;
    if (distance < 8) {
        static constexpr uint8_t kGap[8] = {0, 8, 8, 9, 8, 10, 12, 14};
        if (distance == 1) {
            const uint64_t word = uint64_t{*src} * 0x0101'0101'0101'0101u;
            std::memcpy(out, &word, 8);
        } else {
            for (int i = 0; i < 8; ++i) out[i] = src[i];
        }
        gap = kGap[distance];
        std::memcpy(out + 8, out + 8 - gap, 8);
    } else {
        std::memcpy(out, src, 8);
        std::memcpy(out + 8, src + 8, 8);
    }
    std::memcpy(out + 16, out + 16 - gap, 8);
    std::memcpy(out + 24, out + 24 - gap, 8);
    for (out += 32; out < stop; out += 8) std::memcpy(out, out - gap, 8);
}

// Decodes while at least kFastInputMargin input bytes remain before `inLimit` and the output is
// at most `outLimit`. Returns 1 at the end of the block, -1 on damage, 0 when a margin no longer
// holds. The tables live in locals: every output byte is a char store, which may alias anything,
// so values read through a reference would be read again after each one.
template <bool kBmi2, bool kWindowFull>
[[gnu::always_inline]] inline int fastLoopBody(FastCursor& c, const DecodeTable& litLen, const DecodeTable& dist,
                                               const uint8_t* inLimit, uint8_t* base, uint8_t* outLimit) {
    const uint32_t* const litEntries = litLen.entries;
    constexpr unsigned litBits = kLitLenMainBits;
    constexpr uint64_t litMask = (uint64_t{1} << litBits) - 1;
    const uint32_t* const distEntries = dist.entries;
    constexpr unsigned distBits = kDistMainBits;
    constexpr uint64_t distMask = (uint64_t{1} << distBits) - 1;
    uint8_t* out = c.out;
    uint64_t bits = c.bits;
    // Only the low six bits count: steps subtract whole entries, whose low six bits are the step.
    unsigned left = c.left;
    const uint8_t* in = c.in;
    int result = 0;

    // Tops the buffer up to 56-63 bits without a branch: one unaligned load, advancing by whole
    // bytes only; the bits of a partly taken byte are loaded again, at the same place, next time.
    const auto refill = [&] {
        uint64_t word;
        std::memcpy(&word, in, 8);
        bits |= word << (left & 63);
        in += (~left & 63) >> 3;
        left |= kRefillBits;
    };
    // With BMI2, shrx takes the count's low six bits by itself; written in plain C++ the compiler
    // may keep a separate `& 63` on the chain from one code to the next, shared with other uses.
    const auto consume = [&](uint32_t e) {
#if defined(__x86_64__) && defined(__GNUC__)
        if constexpr (kBmi2) {
            asm("shrx %2, %1, %0" : "=r"(bits) : "r"(bits), "r"(uint64_t{e}));
            left -= e;
            return;
        }
#endif
        bits >>= e & 63;
        left -= e;
    };
    // The bits of a length or distance entry's extra field, read from the buffer before its step.
    // BMI2's bzhi keeps the bits below the entry's low byte in one instruction; the compiler
    // spells the mask out in three. A length or distance entry has no flags in bits 12-13, so
    // the code length is the entry's bits 8-13, which a 64-bit shift takes without a mask.
    const auto extra = [](uint64_t before, uint32_t e) {
        uint64_t low;
#if defined(__x86_64__) && defined(__GNUC__)
        if constexpr (kBmi2) {
            asm("bzhi %2, %1, %0" : "=r"(low) : "r"(before), "r"(uint64_t{e}));
            return static_cast<size_t>(low >> ((e >> 8) & 63));
        }
#endif
        low = before & ((uint64_t{1} << (e & 63)) - 1);
        return static_cast<size_t>(low >> ((e >> 8) & 63));
    };
    // Two bytes are stored either way; a single literal advances by one and the next store
    // overwrites the other.
    const auto literals = [&](uint32_t e) {
        const uint16_t both = static_cast<uint16_t>(e >> 16);
        std::memcpy(out, &both, 2);
        out += 1 + ((e >> 6) & 1);  // the pair flag
    };

    // Every path through the loop ends with a refill, so each step starts with at least 56 bits.
    // The next literal/length entry is looked up ahead, while the step before it finishes.
    refill();
    uint32_t e = litEntries[bits & litMask];
    while (in <= inLimit && out <= outLimit) {
        if (isLiteral(e)) {
            for (unsigned i = 0; i < kLiteralsPerRefill && isLiteral(e); ++i) {
                consume(e);
                literals(e);
                e = litEntries[bits & litMask];
            }
            refill();
            // A run of literals that ends in a length goes on to the match without going round.
            if (isLiteral(e)) continue;
        }
        // A whole match in one step: the usual case.
        if (e & kMatchFlag) {
            const uint64_t before = bits;
            consume(e);
            const size_t length = matchLength(e);
            const size_t distance = kDistanceBase[matchDistanceSymbol(e)] + extra(before, e);
            if (!kWindowFull && distance > static_cast<size_t>(out - base)) {
                result = -1;
                break;
            }
            e = litEntries[bits & litMask];
            refill();
            copyMatch(out, distance, length);
            out += length;
            continue;
        }
        if (e & kExceptionalFlag) [[unlikely]] {
            if (e & kSubtableFlag) e = DecodeTable::subtableEntry(litEntries, litBits, e, bits);
            if (isLiteral(e)) {
                consume(e);
                literals(e);
                refill();
                e = litEntries[bits & litMask];
                continue;
            }
            if (e & kExceptionalFlag) {
                consume(e);
                result = e & kEndFlag ? 1 : -1;
                break;
            }
            // A length from a subtable: taken here with a refill after it, and passed on as an
            // entry of no bits whose value is the whole length.
            const size_t length = valueOf(e) + extra(bits, e);
            consume(e);
            refill();
            e = static_cast<uint32_t>(length) << 16;
        }
        uint64_t before = bits;
        consume(e);
        const size_t length = valueOf(e) + extra(before, e);
        uint32_t d = distEntries[bits & distMask];
        if (d & kExceptionalFlag) [[unlikely]] {
            if (d & kSubtableFlag) d = DecodeTable::subtableEntry(distEntries, distBits, d, bits);
            if (d & kExceptionalFlag) {
                result = -1;
                break;
            }
        }
        before = bits;
        consume(d);
        const size_t distance = valueOf(d) + extra(before, d);
        // The whole-match step's ending, written out again: as one shared lambda (by-reference
        // captures of the entry and cursor) both streams decoded about 10 % slower.
        if (!kWindowFull && distance > static_cast<size_t>(out - base)) {
            result = -1;
            break;
        }
        e = litEntries[bits & litMask];
        refill();
        copyMatch(out, distance, length);
        out += length;
    }
    c = FastCursor{in, bits, left & 63, out};
    return result;
}

using FastLoop = int (*)(FastCursor&, const DecodeTable&, const DecodeTable&, const uint8_t*, uint8_t*, uint8_t*);

// Once the output holds a whole window (the largest distance), no distance can reach before its
// start and the loop drops that check.
constexpr size_t kWindowSize = 32768;
static_assert(kDistanceBase[29] + (1u << kDistanceExtra[29]) - 1 == kWindowSize);

template <bool kWindowFull>
int fastLoopPortable(FastCursor& c, const DecodeTable& litLen, const DecodeTable& dist, const uint8_t* inLimit,
                     uint8_t* base, uint8_t* outLimit) {
    return fastLoopBody<false, kWindowFull>(c, litLen, dist, inLimit, base, outLimit);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop compiled for BMI2, whose variable shifts and bit extraction are single cheap
// instructions; shifts by a register are most of the loop's work.
template <bool kWindowFull>
[[gnu::target("bmi2")]] int fastLoopBmi2(FastCursor& c, const DecodeTable& litLen, const DecodeTable& dist,
                                         const uint8_t* inLimit, uint8_t* base, uint8_t* outLimit) {
    return fastLoopBody<true, kWindowFull>(c, litLen, dist, inLimit, base, outLimit);
}
#endif

FastLoop fastLoop(bool windowFull) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool bmi2 = __builtin_cpu_supports("bmi2");
    if (bmi2) return windowFull ? fastLoopBmi2<true> : fastLoopBmi2<false>;
#endif
    return windowFull ? fastLoopPortable<true> : fastLoopPortable<false>;
}

} // namespace

InflateOutput::InflateOutput(size_t cap, size_t sizeHint) : cap_(cap) {
    bytes_.reserve(std::min(sizeHint, cap) + kMaxPassOutput + kCopySlack);
}

InflateOutput::InflateOutput(size_t cap, size_t sizeHint, ByteBuffer reuse) : cap_(cap), bytes_(std::move(reuse)) {
    bytes_.setSize(0);
    bytes_.reserve(std::min(sizeHint, cap) + kMaxPassOutput + kCopySlack);
}

class Inflater {
public:
    Inflater(std::string_view compressed, InflateOutput& out)
        : in_(reinterpret_cast<const uint8_t*>(compressed.data())), end_(in_ + compressed.size()), buf_(out.bytes_),
          cap_(out.cap_) {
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
    // Stops below 64 bits: the unchecked loop shifts new bytes in at the count it is handed.
    void refillSlow() {
        while (bitsLeft_ < 56 && in_ < end_) {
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
    // Decodes one code (of a pair, the first); 0 for a symbol without meaning or when no code fits
    // in the bits that remain.
    uint32_t decodeSymbol(const DecodeTable& table) {
        refillSlow();
        const uint32_t e = table.lookup(bits_);
        if ((e & (kExceptionalFlag | kEndFlag)) == kExceptionalFlag || codeLength(e) > bitsLeft_) return 0;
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
                                : cap_ + kMaxPassOutput + kCopySlack;
        buf_.reserve(std::min(want, cap_ + kMaxPassOutput + kCopySlack));
    }
    // The last output position at which the unchecked loop may still take a full step; false when
    // there is none, because the cap or the buffer is smaller than one pass of the loop.
    bool fastLimit(size_t& limit) const {
        const size_t margin = kMaxPassOutput + kCopySlack;
        if (buf_.capacity() < margin || cap_ < kMaxPassOutput) return false;
        limit = std::min(buf_.capacity() - margin, cap_ - kMaxPassOutput);
        return true;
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
        addMatches(litLenStorage_.data(), dist);
        return huffmanBlock(litLen, dist);
    }

    // Decodes block data until the end-of-block code (true) or damage (false). The unchecked loop
    // runs while the margins above hold; the checked step handles the input's and output's tails.
    bool huffmanBlock(const DecodeTable& litLen, const DecodeTable& dist) {
        for (;;) {
            size_t limit = 0;
            bool fast = fastLimit(limit);
            if ((!fast || pos_ > limit) && buf_.capacity() < cap_ + kMaxPassOutput + kCopySlack) {
                ensureRoom(std::min(cap_ - pos_, kMaxPassOutput));
                fast = fastLimit(limit);
            }
            if (fast && end_ - in_ >= static_cast<long>(kFastInputMargin) && pos_ <= limit) {
                const int r = fastSteps(litLen, dist, limit);
                if (r != 0) return r > 0;
                continue;
            }
            normalise();
            const int r = checkedStep(litLen, dist);
            if (r != 0) return r > 0;
        }
    }

    // Runs the unchecked loop from the reader's state and takes the state back.
    int fastSteps(const DecodeTable& litLen, const DecodeTable& dist, size_t limit) {
        uint8_t* const base = reinterpret_cast<uint8_t*>(buf_.data());
        FastCursor c{in_, bits_, bitsLeft_, base + pos_};
        const int result = fastLoop(pos_ >= kWindowSize)(c, litLen, dist, end_ - kFastInputMargin, base, base + limit);
        in_ = c.in;
        bits_ = c.bits;
        bitsLeft_ = c.left;
        pos_ = static_cast<size_t>(c.out - base);
        if (result == 1) giveBackWholeBytes();
        return result;
    }

    // One symbol with every bound checked, following the input to its last bit.
    int checkedStep(const DecodeTable& litLen, const DecodeTable& dist) {
        refillSlow();
        if (const uint32_t m = litLen.lookup(bits_); m & kMatchFlag) {
            if (stepBits(m) > bitsLeft_) return -1;
            const size_t length = matchLength(m);
            const size_t distance =
                kDistanceBase[matchDistanceSymbol(m)] + ((bits_ & ((uint64_t{1} << stepBits(m)) - 1)) >> codeLength(m));
            consume(stepBits(m));
            return copyChecked(length, distance);
        }
        uint32_t e = decodeSymbol(litLen);
        if (e == 0) return -1;
        if (isLiteral(e)) {
            ensureRoom(1);
            buf_.data()[pos_++] = static_cast<char>(valueOf(e) & 0xFF);
            return 0;
        }
        if (e & kEndFlag) {
            giveBackWholeBytes();
            return 1;
        }
        const long lengthExtra = readBits(extraBits(e));
        if (lengthExtra < 0) return -1;
        const size_t length = valueOf(e) + lengthExtra;
        e = decodeSymbol(dist);
        if (e == 0) return -1;
        const long distanceExtra = readBits(extraBits(e));
        if (distanceExtra < 0) return -1;
        const size_t distance = valueOf(e) + distanceExtra;
        return copyChecked(length, distance);
    }
    int copyChecked(size_t length, size_t distance) {
        if (distance > pos_) return -1;
        ensureRoom(length);
        char* out = buf_.data() + pos_;
        const char* from = out - distance;
        for (size_t i = 0; i < length; ++i) out[i] = from[i];
        pos_ += length;
        return 0;
    }

    const uint8_t* in_;
    const uint8_t* end_;
    uint64_t bits_ = 0;
    unsigned bitsLeft_ = 0;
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
