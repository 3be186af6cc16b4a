#include "text/decode.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

namespace corvanel::text {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAndByteOrderMarkOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  42 \t", "42"},
        {"\xC2\xA0" "a b" "\xE3\x80\x80", "a b"},          // NBSP, ideographic space
        {"\xEF\xBB\xBF" "Name", "Name"},                     // stray BOM
        {"\xE2\x80\x8B" "x" "\xE2\x80\x8B", "\xE2\x80\x8B" "x" "\xE2\x80\x8B"}, // ZWSP is not White_Space
        {"\r\n", ""},
        {"\xE2\x80\xA8" "\xC2\x85" "z", "z"},                // LINE SEPARATOR, NEL
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Trim, AgreesWithIcuWhiteSpacePropertyForEveryCodePoint) {
    for (char32_t c = 0; c < 0x30000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const bool expected = c == 0xFEFF || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
        std::string s;
        appendUtf8(s, c);
        EXPECT_EQ(trim(s).empty(), expected) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(LowerCase, UsesFullLocaleIndependentMapping) {
    EXPECT_EQ(toLower("VENDOR Name"), "vendor name");
    EXPECT_EQ(toLower("\xC4\xB0"), "i\xCC\x87");              // İ -> i + combining dot above
    EXPECT_EQ(toLower("\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCF\x82"); // ΟΣ -> ος (final sigma)
    EXPECT_EQ(lowerAlnum("Stra\xC3\x9F" "e"), "strae");
    EXPECT_EQ(lowerAlnum("\xE2\x84\xAA" "ey-42"), "key42");   // KELVIN SIGN lower-cases to k
    EXPECT_EQ(lowerCollapse("  5 Hill-Road,  Leeds "), "5 hill road leeds");
}

TEST(Utf8, ValidationRejectsEveryIllFormedSequence) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain ascii", true},
        {"caf\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"caf\xE9", false},           // Latin-1 byte
        {"\xE2\x82", false},          // truncated at end
        {"\x80", false},              // lone continuation
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, LossyDecodingReplacesMaximalSubparts) {
    EXPECT_EQ(utf8Lossy("a\xE2\x82" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8Lossy("\xF0\x9F\x98"), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8Lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8Lossy("ok"), "ok");
}

TEST(Decode, Utf16LittleEndianAndLatin1) {
    // "A", U+1F600 as a surrogate pair, a lone high surrogate, then an odd trailing byte.
    const std::string utf16("A\0\x3D\xD8\x00\xDE\x00\xD8Z", 9);
    EXPECT_EQ(utf16leToUtf8(utf16), "A\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(latin1ToUtf8("caf\xE9\x80"), "caf\xC3\xA9\xC2\x80");
}

} // namespace
} // namespace corvanel::text
