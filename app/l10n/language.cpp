/*
 * Joins a language option, its catalog and its number format into one object; a catalog that is
 * absent or can't be parsed becomes an empty one, so English texts show.
 */
#include "l10n/language.hpp"

#include "l10n/bundled_catalogs.hpp"
#include "l10n/catalog.hpp"

namespace corvanel::l10n {
namespace {

Catalog shippedCatalog(std::string_view code) {
    const auto text = bundledCatalog(code);
    if (!text) return {};
    auto parsed = parseCatalog(*text);
    return parsed ? std::move(*parsed) : Catalog{};
}

} // namespace

Language::Language(std::string_view code) : Language(code, shippedCatalog(findOption(code).code)) {}

// The code is resolved first because numbers_ is built from option_->code; this relies on option_
// being declared before numbers_.
Language::Language(std::string_view code, Catalog catalog)
    : option_(&findOption(code)),
      catalog_(std::make_shared<const Catalog>(std::move(catalog))),
      numbers_(std::make_shared<const NumberFormat>(option_->code)) {}

std::string_view Language::wording(std::string_view english) const {
    const auto found = catalog_->find(english);
    return found == catalog_->end() ? english : std::string_view(found->second);
}

std::string Language::text(std::string_view english, const Params& params) const {
    return lookup(*catalog_, english, params);
}

} // namespace corvanel::l10n
