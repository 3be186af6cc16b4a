// The shipped catalogs compiled into the program (generated from assets/l10n/ at build time).
#pragma once
#include <optional>
#include <string_view>

namespace corvanel::l10n {

// The text of assets/l10n/<code>.json as shipped, or nullopt for English and unknown codes.
std::optional<std::string_view> bundledCatalog(std::string_view code);

} // namespace corvanel::l10n
