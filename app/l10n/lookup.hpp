// The translation lookup as a pure function of a catalog: exact key, else the same text with its
// first number as "{n}", else English; then named parameters filled in.
#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvanel::l10n {

// One named value for a "{name}" placeholder. Numbers are stored as their plain decimal text.
struct Param {
    std::string name;
    std::string value;

    Param(std::string n, std::string_view v) : name(std::move(n)), value(v) {}
    Param(std::string n, const char* v) : name(std::move(n)), value(v) {}
    Param(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Param(std::string n, T v) : name(std::move(n)), value(std::to_string(v)) {}
    Param(std::string n, double v);  // shortest round-trip decimal, never an exponent ("2.5", "3")
};

// Applied in order; an empty list is "no parameters" (which is what enables the number fallback).
using Params = std::vector<Param>;

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// English text -> translation. Lookups by string_view do not allocate.
using Catalog = std::unordered_map<std::string, std::string, TransparentHash, std::equal_to<>>;

// The first run of "\d[\d,.]*" (ASCII digits only): its position and length, or nullopt.
std::optional<std::pair<size_t, size_t>> findNumber(std::string_view text);

// `text` with its first number replaced by "{n}", or nullopt when it holds no number. This is the
// second key the lookup tries, and the form in which count-bearing texts are listed in catalogs.
std::optional<std::string> numberKey(std::string_view text);

// Every "{name}" of `params` in `text` replaced by its value (text::fillPlaceholders): inserted values
// are not searched again, and a placeholder without a parameter stays as written.
std::string substitute(std::string_view text, const Params& params);

// The whole lookup. With an empty catalog (English) the result is `text` with parameters filled in.
// Costs one hash lookup when the text is in the catalog; the number fallback runs only when that
// misses, no parameters were passed and the catalog is not empty.
std::string lookup(const Catalog& catalog, std::string_view text, const Params& params = {});

} // namespace corvanel::l10n
