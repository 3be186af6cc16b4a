/*
 * Translates a text by trying it as a catalog key, then with its first number turned into {n}, and
 * otherwise keeps the English. The position and length from findNumber serve twice:
 * withPlaceholder builds the second key from them, and lookup cuts out the same digits to put back
 * into the translation. Named parameters go through substitute on an exact hit as well as on a
 * miss.
 */
#include "l10n/lookup.hpp"

#include "text/format.hpp"

#include <charconv>

namespace corvanel::l10n {
namespace {

constexpr std::string_view kNumberPlaceholder = "{n}";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    // The search resumes behind the match in the source, so inserted text is not scanned again. An
    // empty "from" must not be passed: it would match at the same place forever.
    for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
        out.append(text, at, hit - at);
        out += to;
    }
    out.append(text, at);
    return out;
}

std::string withPlaceholder(std::string_view text, std::pair<size_t, size_t> number) {
    std::string key(text.substr(0, number.first));
    key += kNumberPlaceholder;
    key += text.substr(number.first + number.second);
    return key;
}

} // namespace

Param::Param(std::string n, double v) : name(std::move(n)) {
    char buf[400];  // fixed notation of the largest double fits
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // A failed conversion leaves an empty value.
    value.assign(buf, ec == std::errc() ? end : buf);
}

std::optional<std::pair<size_t, size_t>> findNumber(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i])) continue;
        // Commas and points join the run even at its end: "Page 3." gives position 5 and length 2,
        // hence the key "Page {n}".
        size_t end = i + 1;
        while (end < text.size() && (isDigit(text[end]) || text[end] == ',' || text[end] == '.')) ++end;
        return std::pair{i, end - i};
    }
    return std::nullopt;
}

std::optional<std::string> numberKey(std::string_view text) {
    const auto number = findNumber(text);
    if (!number) return std::nullopt;
    return withPlaceholder(text, *number);
}

std::string substitute(std::string_view text, const Params& params) {
    if (params.empty()) return std::string(text);
    std::vector<text::Placeholder> values;
    values.reserve(params.size());
    for (const auto& p : params) values.emplace_back(p.name, p.value);
    std::string out;
    out.reserve(text.size());
    text::fillPlaceholders(out, text, values);
    return out;
}

std::string lookup(const Catalog& catalog, std::string_view text, const Params& params) {
    if (auto found = catalog.find(text); found != catalog.end()) return substitute(found->second, params);
    if (params.empty() && !catalog.empty()) {
        if (const auto number = findNumber(text)) {
            // For "12 files" the key is "{n} files"; a translation "{n} Dateien" then gives "12
            // Dateien", with the number copied as written.
            if (auto found = catalog.find(withPlaceholder(text, *number)); found != catalog.end())
                return replaceAll(found->second, kNumberPlaceholder, text.substr(number->first, number->second));
        }
    }
    return substitute(text, params);
}

} // namespace corvanel::l10n
