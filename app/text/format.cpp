/*
 * Groups digits and fills templates by appending to a string in one pass from left to right.
 */
#include "text/format.hpp"

#include <algorithm>

namespace corvanel::text {

std::string groupThousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes where a multiple of three digits remains: in 9980, before the second digit.
        // Testing k prevents a leading comma in 100.
        if (k && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return out;
}

void fillPlaceholders(std::string& out, std::string_view tpl, std::span<const Placeholder> values) {
    size_t at = 0;
    while (at < tpl.size()) {
        const size_t open = tpl.find('{', at);
        if (open == std::string_view::npos) break;
        out.append(tpl, at, open - at);
        const auto hit = std::find_if(values.begin(), values.end(), [&](const Placeholder& v) {
            // The size test comes first so that the closing brace is never read past the
            // template's end.
            return tpl.size() - open >= v.first.size() + 2 && tpl.compare(open + 1, v.first.size(), v.first) == 0 &&
                   tpl[open + 1 + v.first.size()] == '}';
        });
        if (hit == values.end()) {
            // Only the brace is copied, so a placeholder right behind it is still found: "{{name}"
            // keeps one brace and fills the name.
            out += '{';
            at = open + 1;
        } else {
            out += hit->second;
            at = open + hit->first.size() + 2;
        }
    }
    out.append(tpl, std::min(at, tpl.size()));
}

} // namespace corvanel::text
