#include "intake/inflate.hpp"

#include "deflate_writer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace corvanel::intake;
using namespace corvanel::testing;

namespace {

std::string inflateAll(const std::string& compressed, size_t cap = 1 << 26) {
    InflateOutput out(cap);
    inflate(compressed, out);
    return std::string(out.view());
}

// Sheet-like XML: what the decoder mostly sees.
std::string sheetXml(size_t rows) {
    std::mt19937 rng(7);
    std::string s = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (size_t r = 1; r <= rows; ++r) {
        s += "<row r=\"" + std::to_string(r) + "\">";
        for (char col = 'A'; col <= 'G'; ++col)
            s += std::string("<c r=\"") + col + std::to_string(r) + "\" t=\"s\"><v>" + std::to_string(rng() % 100000) + "</v></c>";
        s += "</row>";
    }
    return s + "</sheetData></worksheet>";
}

std::string randomBytes(size_t n) {
    std::mt19937 rng(11);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Repeats of every short period in runs of many lengths: the matches whose source overlaps the
// bytes they write.
std::string shortPeriods() {
    std::mt19937 rng(5);
    std::string s;
    for (int round = 0; round < 40; ++round) {
        for (size_t period = 1; period <= 17; ++period) {
            std::string pattern;
            for (size_t i = 0; i < period; ++i) pattern += static_cast<char>('a' + rng() % 26);
            const size_t length = 1 + rng() % 300;
            for (size_t i = 0; i < length; ++i) s += pattern[i % period];
            s += static_cast<char>('0' + rng() % 10);
        }
    }
    return s;
}

struct ZlibCase {
    const char* name;
    int level;
    int strategy;
    size_t flushEvery;
};

} // namespace

TEST(Inflate, MatchesZlibAcrossLevelsAndStrategies) {
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"sheet", sheetXml(3000)},
        {"random", randomBytes(200000)},
        {"short periods", shortPeriods()},
        {"runs", std::string(100000, 'a') + std::string(70000, 'b') + "xyz" + std::string(300, '\0')},
        {"empty", ""},
        {"one byte", "x"},
    };
    const ZlibCase cases[] = {
        {"stored (level 0)", 0, Z_DEFAULT_STRATEGY, 0},
        {"fast", 1, Z_DEFAULT_STRATEGY, 0},
        {"default", 6, Z_DEFAULT_STRATEGY, 0},
        {"best", 9, Z_DEFAULT_STRATEGY, 0},
        {"filtered", 6, Z_FILTERED, 0},
        {"fixed only", 6, Z_FIXED, 0},
        {"huffman only", 6, Z_HUFFMAN_ONLY, 0},
        {"rle", 6, Z_RLE, 0},
        {"full flushes (stored blocks between Huffman blocks)", 6, Z_DEFAULT_STRATEGY, 777},
        {"fixed with flushes", 6, Z_FIXED, 1500},
    };
    for (const auto& [inputName, input] : inputs) {
        for (const ZlibCase& c : cases) {
            SCOPED_TRACE(std::string(inputName) + " / " + c.name);
            const std::string compressed = zlibDeflate(input, c.level, c.strategy, c.flushEvery);
            EXPECT_EQ(inflateAll(compressed), input);
        }
    }
}

TEST(Inflate, TruncatedStreamsGiveWhatZlibDecodesBeforeTheCut) {
    // Huffman blocks only: zlib would also hand out part of a cut stored block, which we drop.
    const std::string input = sheetXml(200);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
        const std::string compressed = zlibDeflate(input, 6, strategy);
        for (size_t cut = 0; cut < compressed.size(); cut += 1 + cut / 50) {
            SCOPED_TRACE(testing::Message() << "strategy " << strategy << " cut " << cut);
            const std::string prefix = compressed.substr(0, cut);
            const std::string ours = inflateAll(prefix);
            const std::string reference = zlibInflate(prefix);
            EXPECT_EQ(ours, reference);
        }
    }
}

TEST(Inflate, QuietStopsKeepTheOutputSoFar) {
    struct Case {
        const char* name;
        std::string stream;
        std::string expected;
    };
    std::vector<Case> cases;
    {
        BitWriter w;  // one final stored block of length 0
        w.bits(1, 1), w.bits(0, 2), w.alignToByte();
        for (uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) w.byte(b);
        cases.push_back({"empty stored block", w.finish(), ""});
    }
    {
        BitWriter w;  // fixed "ab", then a stored block whose NLEN is not LEN's complement
        FixedBlockWriter f(w);
        f.header(false), f.literal('a'), f.literal('b'), f.endOfBlock();
        w.bits(1, 1), w.bits(0, 2), w.alignToByte();
        for (uint8_t b : {0x03, 0x00, 0xFC, 0xFE, 0x78, 0x79, 0x7A}) w.byte(b);
        cases.push_back({"bad stored length", w.finish(), "ab"});
    }
    {
        BitWriter w;  // fixed "ab" then a stored "xyz": the bytes fetched ahead are given back
        FixedBlockWriter f(w);
        f.header(false), f.literal('a'), f.literal('b'), f.endOfBlock();
        w.bits(1, 1), w.bits(0, 2), w.alignToByte();
        for (uint8_t b : {0x03, 0x00, 0xFC, 0xFF, 0x78, 0x79, 0x7A}) w.byte(b);
        cases.push_back({"fixed then stored", w.finish(), "abxyz"});
    }
    {
        BitWriter w;  // stored block that claims more bytes than remain
        w.bits(1, 1), w.bits(0, 2), w.alignToByte();
        for (uint8_t b : {0x05, 0x00, 0xFA, 0xFF, 0x78, 0x79}) w.byte(b);
        cases.push_back({"short stored data", w.finish(), ""});
    }
    {
        BitWriter w;  // "q", then a match of length 3 at distance 2: before the output's start
        FixedBlockWriter f(w);
        f.header(true), f.literal('q'), f.match(257, 0, 0, 1, 0, 0), f.literal('r'), f.endOfBlock();
        cases.push_back({"distance before the start", w.finish(), "q"});
    }
    {
        BitWriter w;  // "z" then length 258 at distance 1
        FixedBlockWriter f(w);
        f.header(true), f.literal('z'), f.match(285, 0, 0, 0, 0, 0), f.endOfBlock();
        cases.push_back({"distance 1, length 258", w.finish(), std::string(259, 'z')});
    }
    {
        BitWriter w;  // "a", then distance symbol 30, which has a fixed code but no meaning
        FixedBlockWriter f(w);
        f.header(true), f.literal('a'), f.literal('a'), f.match(257, 0, 0, 30, 0, 0), f.endOfBlock();
        cases.push_back({"distance symbol 30", w.finish(), "aa"});
    }
    {
        BitWriter w;  // literal/length symbol 286
        FixedBlockWriter f(w);
        f.header(true), f.literal('a');
        w.code(canonicalCodes(fixedLiteralLengths())[286], 8);
        f.endOfBlock();
        cases.push_back({"literal/length symbol 286", w.finish(), "a"});
    }
    {
        BitWriter w;  // non-final fixed block, then block type 3
        FixedBlockWriter f(w);
        f.header(false), f.literal('k'), f.endOfBlock();
        w.bits(1, 1), w.bits(3, 2);
        cases.push_back({"reserved block type", w.finish(), "k"});
    }
    {
        BitWriter w;  // input ends after a non-final block
        FixedBlockWriter f(w);
        f.header(false), f.literal('k'), f.endOfBlock();
        cases.push_back({"no final block", w.finish(), "k"});
    }
    {
        BitWriter w;  // bytes after the final block are ignored
        FixedBlockWriter f(w);
        f.header(true), f.literal('k'), f.endOfBlock();
        std::string s = w.finish() + "trailing garbage";
        cases.push_back({"trailing bytes", s, "k"});
    }
    {
        BitWriter w;  // dynamic header with HLIT = 287
        w.bits(1, 1), w.bits(2, 2), w.bits(30, 5), w.bits(0, 5), w.bits(0, 4);
        cases.push_back({"HLIT above 286", w.finish() + std::string(8, '\0'), ""});
    }
    {
        // Input ends in the middle of the second literal's code.
        BitWriter w;
        FixedBlockWriter f(w);
        f.header(true), f.literal('a'), f.literal('b');
        std::string s = w.finish();
        s.pop_back();
        cases.push_back({"cut inside a code", s, "a"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inflateAll(c.stream), c.expected);
    }
}

namespace {

// The data of a dynamic block, written with the block's literal/length and distance codes.
using BlockData = std::function<void(BitWriter&, const std::vector<uint32_t>& lit, const std::vector<uint32_t>& dist)>;

// A dynamic block whose code-length code gives symbols 0, 1, 2 and 18 two bits each, followed by
// the literal/length and distance lengths it encodes. Its data is `data`, or else every literal
// with a code, in symbol order, then end of block.
std::string dynamicBlock(const std::vector<unsigned>& litLengths, const std::vector<unsigned>& distLengths,
                         const std::vector<std::pair<unsigned, unsigned>>& codeLengthCode = {},
                         const BlockData& data = {}) {
    BitWriter w;
    w.bits(1, 1), w.bits(2, 2);
    w.bits(static_cast<uint32_t>(litLengths.size() - 257), 5);
    w.bits(static_cast<uint32_t>(distLengths.size() - 1), 5);
    const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<unsigned> clLengths(19, 0);
    if (codeLengthCode.empty()) {
        clLengths[0] = clLengths[1] = clLengths[2] = clLengths[18] = 2;
    } else {
        for (auto [symbol, length] : codeLengthCode) clLengths[symbol] = length;
    }
    w.bits(18 - 4, 4);
    for (unsigned i = 0; i < 18; ++i) w.bits(clLengths[order[i]], 3);
    if (!codeLengthCode.empty()) return w.finish() + std::string(40, '\0');
    const std::vector<uint32_t> cl = canonicalCodes(clLengths);
    std::vector<unsigned> all = litLengths;
    all.insert(all.end(), distLengths.begin(), distLengths.end());
    for (size_t i = 0; i < all.size();) {
        size_t run = 0;
        while (i + run < all.size() && all[i + run] == 0 && run < 138) ++run;
        if (run >= 11) {
            w.code(cl[18], 2), w.bits(static_cast<uint32_t>(run - 11), 7);
            i += run;
        } else {
            w.code(cl[all[i]], 2);
            ++i;
        }
    }
    const std::vector<uint32_t> lit = canonicalCodes(litLengths);
    if (data) {
        data(w, lit, canonicalCodes(distLengths));
        return w.finish();
    }
    for (unsigned s = 0; s < 256; ++s)
        if (litLengths[s]) w.code(lit[s], litLengths[s]);
    if (litLengths[256]) w.code(lit[256], litLengths[256]);
    return w.finish();
}

std::vector<unsigned> lengthsWith(std::initializer_list<std::pair<unsigned, unsigned>> codes, size_t size = 257) {
    std::vector<unsigned> l(size, 0);
    for (auto [s, len] : codes) l[s] = len;
    return l;
}

std::string tableError(const std::string& stream) {
    try {
        inflateAll(stream);
    } catch (const HuffmanTableError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Inflate, HuffmanTableRules) {
    // Complete codes and the allowed incomplete ones decode.
    EXPECT_EQ(inflateAll(dynamicBlock(lengthsWith({{'a', 1}, {256, 1}}), {1})), "a");  // one distance code of length 1
    EXPECT_EQ(inflateAll(dynamicBlock(lengthsWith({{256, 1}}), {0})), "");            // one literal/length code of length 1
    EXPECT_EQ(inflateAll(dynamicBlock(lengthsWith({{'a', 2}, {'b', 2}, {'c', 2}, {256, 2}}), {1, 1})), "abc");

    struct Case {
        const char* name;
        std::string stream;
        const char* message;
    };
    const Case cases[] = {
        {"literal/length code incomplete with longest length 2",
         dynamicBlock(lengthsWith({{'a', 2}, {'b', 2}, {256, 2}}), {1}), "Incomplete Huffman table"},
        {"distance code incomplete with longest length 2", dynamicBlock(lengthsWith({{'a', 1}, {256, 1}}), {2, 2, 2}),
         "Incomplete Huffman table"},
        {"literal/length code oversubscribed",
         dynamicBlock(lengthsWith({{'a', 1}, {'b', 1}, {256, 1}}), {1}), "Oversubscribed Huffman table"},
        {"code-length code with a single code", dynamicBlock(lengthsWith({}), {1}, {{0, 1}}), "Incomplete Huffman table"},
        {"code-length code incomplete", dynamicBlock(lengthsWith({}), {1}, {{0, 1}, {1, 2}}), "Incomplete Huffman table"},
        {"code-length code oversubscribed", dynamicBlock(lengthsWith({}), {1}, {{0, 1}, {1, 1}, {2, 1}}), "Oversubscribed Huffman table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tableError(c.stream), c.message);
    }
}

TEST(Inflate, CapAllowsExactlyItsSize) {
    const std::string data(100000, 'x');
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
        for (int level : {0, 6}) {
            SCOPED_TRACE(testing::Message() << "strategy " << strategy << " level " << level);
            const std::string compressed = zlibDeflate(data, level, strategy);
            EXPECT_EQ(inflateAll(compressed, data.size()), data);
            EXPECT_THROW(inflateAll(compressed, data.size() - 1), OutputLimitExceeded);
        }
    }
}

TEST(Inflate, CapRefusesAZipBomb) {
    // About 1000:1 expansion.
    const std::string compressed = zlibDeflate(std::string(8 << 20, '\0'), 9);
    InflateOutput out(1 << 20);
    EXPECT_THROW(inflate(compressed, out), OutputLimitExceeded);
}

TEST(Inflate, CapHoldsWhenLiteralsAndAMatchEndTogether) {
    // Runs of literals each followed by a long match: the step that carries the output past the
    // cap may write several literals and a whole match at once.
    std::mt19937 rng(3);
    std::string data;
    for (int run = 0; run < 300; ++run) {
        for (int i = 0; i < 9; ++i) data += static_cast<char>('a' + rng() % 16);
        data += std::string(258, data.back());
    }
    const std::string compressed = zlibDeflate(data, 6);
    ASSERT_EQ(inflateAll(compressed, data.size()), data);
    for (size_t cap = data.size() - 600; cap < data.size(); ++cap) {
        SCOPED_TRACE(testing::Message() << "cap " << cap);
        EXPECT_THROW(inflateAll(compressed, cap), OutputLimitExceeded);
    }
}

TEST(Inflate, WholeMatchStepsKeepTheRules) {
    // Codes short enough that a length code and its distance code share one table lookup:
    // 'q' and end of block 2 bits, length 3 one bit, distances 1 and 2 one bit each.
    const std::vector<unsigned> lit = lengthsWith({{'q', 2}, {256, 2}, {257, 1}}, 258);
    const std::vector<unsigned> dist = {1, 1};
    const auto stream = [&](unsigned literals, unsigned distanceSymbol, bool padded) {
        return dynamicBlock(lit, dist, {}, [&](BitWriter& w, const auto& litCodes, const auto& distCodes) {
                   for (unsigned i = 0; i < literals; ++i) w.code(litCodes['q'], 2);
                   w.code(litCodes[257], 1), w.code(distCodes[distanceSymbol], 1);
                   w.code(litCodes[256], 2);
               }) +
               // Input to spare lets the unchecked loop take the match; without it, the checked steps do.
               (padded ? std::string(64, '\0') : "");
    };
    for (bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "unchecked loop" : "checked steps");
        EXPECT_EQ(inflateAll(stream(2, 1, padded)), "qqqqq");
        EXPECT_EQ(inflateAll(stream(1, 0, padded)), "qqqq");
        EXPECT_EQ(inflateAll(stream(1, 1, padded)), "q");  // distance 2 before the output's start
        // A cap smaller than one pass of the unchecked loop holds all the same.
        EXPECT_THROW(inflateAll(stream(2, 1, padded), 4), OutputLimitExceeded);
        EXPECT_EQ(inflateAll(stream(2, 1, padded), 5), "qqqqq");
    }
    // Cut inside the match: nothing of it is written.
    std::string cut = stream(2, 1, false);
    cut.resize(cut.size() - 1);
    EXPECT_EQ(inflateAll(cut), "qq");
}
