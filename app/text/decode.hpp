// Byte-to-text decoding used by intake. Every result is valid UTF-8.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanel::text {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Bytes of the well-formed UTF-8 character that starts at bytes[at] (at < size), or 0 when none does.
size_t utf8CharLength(std::string_view bytes, size_t at);

// Decodes UTF-8, replacing each maximal ill-formed subpart with U+FFFD (the WHATWG rule).
// Valid input is returned unchanged.
std::string utf8Lossy(std::string_view bytes);

// Every byte becomes the code point with the same number (U+0000 to U+00FF).
std::string latin1ToUtf8(std::string_view bytes);

// Windows-1252 as browsers decode it: bytes 0x80-0x9F are its letters and signs ("€", "–", curly
// quotes), the five it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stay U+0081 etc.; every other
// byte is the code point with the same number, as in latin1ToUtf8.
std::string windows1252ToUtf8(std::string_view bytes);

// Code units in little-endian pairs; a final odd byte is ignored. Surrogate pairs form their
// characters; an unpaired surrogate cannot be written in UTF-8 and becomes U+FFFD.
std::string utf16leToUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (which must be a scalar value).
void appendUtf8(std::string& out, char32_t c);

} // namespace corvanel::text
