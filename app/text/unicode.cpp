#include "text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace corvanel::text {
namespace {

constexpr bool asciiSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
constexpr bool asciiAlnumLower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
constexpr unsigned char asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

struct CaseMapDeleter {
    void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

// One case map per thread: UCaseMap is not safe to share, and opening one costs more than a mapping.
UCaseMap* rootCaseMap() {
    thread_local std::unique_ptr<UCaseMap, CaseMapDeleter> map = [] {
        UErrorCode err = U_ZERO_ERROR;
        std::unique_ptr<UCaseMap, CaseMapDeleter> m(ucasemap_open("", U_FOLD_CASE_DEFAULT, &err));
        if (U_FAILURE(err)) throw std::runtime_error("ICU case map unavailable");
        return m;
    }();
    return map.get();
}

} // namespace

bool isTrimmable(char32_t c) {
    if (c < 0x80) return asciiSpace(static_cast<unsigned char>(c));
    return c == 0xFEFF || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string_view trim(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t len = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < len) {
        if (p[begin] < 0x80) {
            if (!asciiSpace(p[begin])) break;
            ++begin;
            continue;
        }
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(p, next, len, c);
        if (c < 0 || !isTrimmable(static_cast<char32_t>(c))) break;
        begin = next;
    }
    int32_t end = len;
    while (end > begin) {
        if (p[end - 1] < 0x80) {
            if (!asciiSpace(p[end - 1])) break;
            --end;
            continue;
        }
        int32_t prev = end;
        UChar32 c;
        U8_PREV(p, begin, prev, c);
        if (c < 0 || !isTrimmable(static_cast<char32_t>(c))) break;
        end = prev;
    }
    return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

bool isAscii(std::string_view s) {
    // Blocks of 64 bytes OR-ed together, which the compiler vectorises: texts can be megabytes long.
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 64; p += 64, n -= 64) {
        unsigned char any = 0;
        for (size_t i = 0; i < 64; ++i) any |= static_cast<unsigned char>(p[i]);
        if (any >= 0x80) return false;
    }
    for (; n > 0; ++p, --n)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

std::string toLower(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
        return out;
    }
    std::string out(s.size() + 16, '\0');
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = ucasemap_utf8ToLower(rootCaseMap(), out.data(), static_cast<int32_t>(out.size()), s.data(),
                                         static_cast<int32_t>(s.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<size_t>(n), '\0');
            continue;
        }
        if (U_FAILURE(err)) throw std::runtime_error("ICU lower-case mapping failed");
        out.resize(static_cast<size_t>(n));
        return out;
    }
}

namespace {

// One pass per key that writes through a pointer into a string sized for the worst case (neither key
// is longer than its source), instead of a pass to check for ASCII and a pass of push_back. Most
// cells are ASCII: the pass over the cell itself gives up (false) at the first byte of a longer
// character, which needs the full lower-casing first; the pass over the lower-cased text then drops
// such bytes as it drops punctuation.
// Per byte: the lower-cased character when it is a-z or 0-9 after lower-casing, kNonAscii for bytes
// of longer characters, else 0.
constexpr unsigned char kNonAscii = 0x80;
constexpr std::array<unsigned char, 256> kKeyChar = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const auto lowered = asciiLower(static_cast<unsigned char>(c));
        table[c] = c >= 0x80 ? kNonAscii : asciiAlnumLower(lowered) ? lowered : 0;
    }
    return table;
}();

// The a-z and 0-9 of src, lower-cased; with kCollapse, runs of anything else between them as one space.
template <bool kCollapse, bool kStopAtNonAscii>
bool keyInto(std::string_view src, std::string& out) {
    out.resize(src.size());
    char* const begin = out.data();
    char* w = begin;
    bool pendingSpace = false;
    for (unsigned char c : src) {
        unsigned char k = kKeyChar[c];
        if (k == kNonAscii) {
            if constexpr (kStopAtNonAscii) return false;
            k = 0;
        }
        if (k != 0) {
            if (kCollapse && pendingSpace && w != begin) *w++ = ' ';
            pendingSpace = false;
            *w++ = static_cast<char>(k);
        } else {
            pendingSpace = true;
        }
    }
    out.resize(static_cast<size_t>(w - begin));
    return true;
}

template <bool kCollapse>
void keyOf(std::string_view s, std::string& out) {
    if (!keyInto<kCollapse, true>(s, out)) keyInto<kCollapse, false>(toLower(s), out);
}

} // namespace

void lowerAlnumTo(std::string_view s, std::string& out) { keyOf<false>(s, out); }

void lowerCollapseTo(std::string_view s, std::string& out) { keyOf<true>(s, out); }

std::string lowerAlnum(std::string_view s) {
    std::string out;
    keyOf<false>(s, out);
    return out;
}

std::string lowerCollapse(std::string_view s) {
    std::string out;
    keyOf<true>(s, out);
    return out;
}

} // namespace corvanel::text
