// Unicode rules the whole core relies on. All texts are UTF-8; results are UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace corvanel::text {

// True for a code point with the Unicode White_Space property, or U+FEFF (a stray byte-order mark).
bool isTrimmable(char32_t c);

// The sub-view of s without leading and trailing trimmable characters. No copy.
std::string_view trim(std::string_view s);

// True when s is empty after trimming.
inline bool isBlank(std::string_view s) { return trim(s).empty(); }

// Full Unicode lower-case mapping, independent of the user's locale (root rules:
// U+0130 becomes "i" + U+0307, final sigma is contextual). ASCII input takes a fast path.
std::string toLower(std::string_view s);

// Lower-cases s and keeps only the characters a-z and 0-9.
// Lower-casing comes first, so characters such as U+212A KELVIN SIGN still count as "k".
std::string lowerAlnum(std::string_view s);

// Lower-cases s, replaces every run of characters outside a-z and 0-9 with one space
// and drops spaces at both ends.
std::string lowerCollapse(std::string_view s);

// The same keys written into `out` (replacing its text), so a loop over many cells reuses one buffer.
void lowerAlnumTo(std::string_view s, std::string& out);
void lowerCollapseTo(std::string_view s, std::string& out);

// True when every byte is below 0x80.
bool isAscii(std::string_view s);

} // namespace corvanel::text
