/*
 * Names the catalog file of a language and turns catalog text into a lookup map, leaving it to the
 * caller what a nullopt result means.
 */
#include "l10n/catalog.hpp"

#include <nlohmann/json.hpp>

namespace corvanel::l10n {

std::string catalogPath(std::string_view code) {
    std::string path = "assets/l10n/";
    path += code;
    path += ".json";
    return path;
}

std::optional<Catalog> parseCatalog(std::string_view json) {
    nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    Catalog catalog;
    catalog.reserve(root.size());
    for (auto& [key, value] : root.items()) {
        if (!value.is_string()) continue;
        // Mutable on purpose: the move below empties the string inside root, which is discarded on
        // return.
        auto& text = value.get_ref<std::string&>();
        if (!text.empty()) catalog.insert_or_assign(key, std::move(text));
    }
    return catalog;
}

} // namespace corvanel::l10n
