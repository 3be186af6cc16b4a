/*
 * Checks UTF-8 and converts other encodings to it. checkSequence judges one multi-byte character
 * and is shared by the length, validity and lossy functions, so they agree on what is well formed.
 * The converters work out code points and write them through appendUtf8, copying bytes directly
 * where these are already valid UTF-8. No state is kept between calls.
 */
#include "text/decode.hpp"

#include <cstdint>

namespace corvanel::text {
namespace {

// Length of the longest valid prefix of a multi-byte sequence starting at p[i] (lead byte >= 0x80),
// and whether it is complete. Follows the well-formed byte table of Unicode (Table 3-7).
struct SeqCheck {
    size_t length;  // bytes examined that belong to the sequence (the maximal subpart when invalid)
    bool valid;
};

// p points at the lead byte itself and n counts the bytes left from there, which must be at least
// 1.
SeqCheck checkSequence(const unsigned char* p, size_t n) {
    unsigned char b0 = p[0];
    size_t need;
    // Only the second byte's range depends on the lead. The narrower limits rule out overlong
    // forms (E0 80, F0 80), surrogates (ED A0) and values above U+10FFFF (F4 90).
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // A continuation byte, C0, C1 or anything from F5 up cannot start a character. Length 1
        // still lets the caller move on.
        return {1, false};
    }
    size_t i = 1;
    for (; i < need; ++i) {
        if (i >= n) return {i, false};
        unsigned char b = p[i];
        // The offending byte is not counted, so the caller looks at it again: E2 82 41 gives
        // length 2, and the 41 is then read as "A".
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {i, false};
    }
    return {need, true};
}

} // namespace

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The lead byte takes the top bits and each following byte six more: U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

size_t utf8CharLength(std::string_view bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    if (p[0] < 0x80) return 1;
    const SeqCheck s = checkSequence(p, bytes.size() - at);
    return s.valid ? s.length : 0;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size(), i = 0;
    while (i < n) {
        // Skip ASCII eight bytes at a time: most vendor files are mostly ASCII.
        while (i + 8 <= n) {
            uint64_t w;
            __builtin_memcpy(&w, p + i, 8);
            // A set high bit in any of the eight bytes means a non-ASCII byte, which the code
            // below has to find and check.
            if (w & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        // Reached for ASCII just before a longer character, or in a tail shorter than eight bytes.
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        SeqCheck s = checkSequence(p + i, n - i);
        if (!s.valid) return false;
        i += s.length;
    }
    return true;
}

std::string utf8Lossy(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size(), i = 0;
    std::string out;
    // Only an estimate: a stray byte grows from one byte to the three of U+FFFD, and the string
    // reallocates if needed.
    out.reserve(n + n / 8);
    while (i < n) {
        if (p[i] < 0x80) {
            out.push_back(static_cast<char>(p[i++]));
            continue;
        }
        SeqCheck s = checkSequence(p + i, n - i);
        if (s.valid) {
            out.append(bytes.substr(i, s.length));
        } else {
            appendUtf8(out, 0xFFFD);
        }
        // The length is at least 1 even for an invalid sequence, so the loop always advances.
        i += s.length;
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char c : bytes) appendUtf8(out, c);
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    // Code points of bytes 0x80-0x9F; an undefined byte keeps its own number.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // Such files are mostly ASCII: runs of it are copied whole.
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
        out.append(bytes.substr(start, i - start));
        if (i == bytes.size()) break;
        const unsigned char c = static_cast<unsigned char>(bytes[i++]);
        // The run above consumed all ASCII, so c is at least 0x80 and the index stays within 0 to
        // 31. Byte 0x80 becomes U+20AC, while 0xE9 keeps its number.
        appendUtf8(out, c <= 0x9F ? char32_t{kHigh[c - 0x80]} : char32_t{c});
    }
    return out;
}

std::string utf16leToUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units * 3 / 2 + 4);
    auto unit = [p](size_t k) { return static_cast<char32_t>(p[2 * k] | (p[2 * k + 1] << 8)); };
    for (size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            char32_t v = unit(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++k;
                continue;
            }
        }
        // Only the unpaired unit is replaced. The unit after it is read afresh in the next round,
        // so a high surrogate followed by "A" gives U+FFFD and "A".
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
    }
    return out;
}

} // namespace corvanel::text
