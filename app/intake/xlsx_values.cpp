#include "intake/xlsx_values.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace corvanel::intake {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (valid for negative years too).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month, day;
};

constexpr CivilDate civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr int64_t kMillisPerDay = 86'400'000;
constexpr double kMaxSerial = 2'958'466;

// For a well-formed decimal that from_chars found out of range: whether its magnitude is below one
// (so it underflowed) rather than above. Out of range means below 1e-300 or above 1e300, so the
// power of ten of its first significant digit decides.
bool roundsToZero(std::string_view decimal) {
    size_t i = 0;
    int64_t power = -1;  // of the first significant digit, before the exponent
    bool significant = false;
    for (; i < decimal.size() && decimal[i] >= '0' && decimal[i] <= '9'; ++i) {
        significant = significant || decimal[i] != '0';
        if (significant) ++power;
    }
    if (i < decimal.size() && decimal[i] == '.') {
        for (++i; i < decimal.size() && decimal[i] >= '0' && decimal[i] <= '9'; ++i) {
            if (significant) continue;
            significant = decimal[i] != '0';
            --power;
        }
    }
    int64_t exponent = 0;
    if (i < decimal.size() && (decimal[i] == 'e' || decimal[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < decimal.size() && decimal[i] == '-';
        if (i < decimal.size() && (decimal[i] == '-' || decimal[i] == '+')) ++i;
        for (; i < decimal.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (decimal[i] - '0'), 1'000'000'000);
        if (negativeExponent) exponent = -exponent;
    }
    return power + exponent < 0;
}

std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::string_view body = s;
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // Only digits, a point and an exponent: no "inf", "nan" or hexadecimal forms.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (end != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset when it is out of range either way: too large is
        // infinite, but a decimal that rounds to zero is still the number zero.
        if (!roundsToZero(body)) return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

bool isLineTerminatorAt(std::string_view s, size_t i) {
    if (s[i] == '\n' || s[i] == '\r') return true;
    return s.compare(i, 3, "\xE2\x80\xA8") == 0 || s.compare(i, 3, "\xE2\x80\xA9") == 0;
}

// Removes every non-overlapping run from `open` to the next `close`; an unclosed opener stays.
std::string removeDelimited(std::string_view s, char open, char close) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == open) {
            const size_t end = s.find(close, i + 1);
            if (end != std::string_view::npos) {
                i = end + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

} // namespace

long columnIndexFromRef(std::string_view reference) {
    constexpr long kSaturate = 1'048'576;
    long value = 0;
    size_t i = 0;
    for (; i < reference.size(); ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        if (value < kSaturate) value = std::min(kSaturate, value * 26 + (c - 'A' + 1));
    }
    if (i == 0) return -1;
    return value - 1;
}

std::string serialToDateText(std::string_view textIn, bool date1904) {
    const std::optional<double> serial = parseNumber(text::trim(textIn));
    if (!serial || !std::isfinite(*serial) || std::fabs(*serial) > kMaxSerial) return std::string(textIn);
    const int64_t base = (date1904 ? daysFromCivil(1904, 1, 1) : daysFromCivil(1899, 12, 30)) * kMillisPerDay;
    const int64_t millis = base + std::llround(*serial * static_cast<double>(kMillisPerDay));
    int64_t days = millis / kMillisPerDay;
    if (millis % kMillisPerDay < 0) --days;
    const CivilDate date = civilFromDays(days);
    std::string out = std::to_string(date.year);
    out += '-';
    out += static_cast<char>('0' + date.month / 10);
    out += static_cast<char>('0' + date.month % 10);
    out += '-';
    out += static_cast<char>('0' + date.day / 10);
    out += static_cast<char>('0' + date.day % 10);
    return out;
}

bool isDateFormatCode(std::string_view formatCode) {
    const std::string unquoted = removeDelimited(formatCode, '"', '"');
    std::string unescaped;
    for (size_t i = 0; i < unquoted.size();) {
        if (unquoted[i] == '\\' && i + 1 < unquoted.size() && !isLineTerminatorAt(unquoted, i + 1)) {
            i += 2;
            // The escaped character is a whole code point; its continuation bytes go with it.
            while (i < unquoted.size() && (static_cast<unsigned char>(unquoted[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        unescaped += unquoted[i++];
    }
    const std::string rest = removeDelimited(unescaped, '[', ']');
    return rest.find_first_of("yYmMdDhHsS") != std::string::npos;
}

bool isBuiltInDateFormat(long id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

std::optional<long> parseDecimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (digits[0] == '-' && text[0] == '+') return std::nullopt;
    return value;
}

} // namespace corvanel::intake
