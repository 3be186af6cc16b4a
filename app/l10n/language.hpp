// One language's texts and conventions, for outputs rendered in a language of their own choosing
// (the report, the CSV, the results screen) rather than through the interface's translator.
// Immutable after construction; cheap to copy (the catalog is shared).
#pragma once
#include "l10n/languages.hpp"
#include "l10n/lookup.hpp"
#include "l10n/number_format.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace corvanel::l10n {

class Language {
public:
    // The language of `code` (findOption: unknown codes give English) with its shipped catalog.
    explicit Language(std::string_view code = "en");
    // The same over a given catalog (tests).
    Language(std::string_view code, Catalog catalog);

    const LanguageOption& option() const { return *option_; }
    bool english() const { return option_->code == "en"; }
    bool rightToLeft() const { return option_->rightToLeft; }

    // The catalog's template for an English display text, placeholders unfilled; `english` itself
    // when the catalog has none. The view lives as long as this Language or `english`.
    std::string_view wording(std::string_view english) const;
    // The catalog lookup with named parameters filled in (lookup.hpp).
    std::string text(std::string_view english, const Params& params = {}) const;
    const NumberFormat& numbers() const { return *numbers_; }

private:
    const LanguageOption* option_;
    std::shared_ptr<const Catalog> catalog_;
    std::shared_ptr<const NumberFormat> numbers_;
};

} // namespace corvanel::l10n
