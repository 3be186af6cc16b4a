// Writing texts: English thousands grouping and the filling of "{name}" placeholders, the one way
// every template of the program (the audit's, the Review page's, the translation catalogs') is
// filled.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace corvanel::text {

// `n` with its thousands separated by commas, as English writes counts: 9980 -> "9,980".
std::string groupThousands(uint64_t n);

using Placeholder = std::pair<std::string_view, std::string_view>;  // name (without braces), value

// Appends `tpl` to `out` with each "{name}" of `values` replaced by its value. One scan: inserted
// values are not searched again, so a value that itself holds "{x}" is inserted literally. A
// placeholder without a value, and any other brace, stays as written.
void fillPlaceholders(std::string& out, std::string_view tpl, std::span<const Placeholder> values);
inline void fillPlaceholders(std::string& out, std::string_view tpl, std::initializer_list<Placeholder> values) {
    fillPlaceholders(out, tpl, std::span<const Placeholder>(values.begin(), values.size()));
}

} // namespace corvanel::text
