// Reading a catalog file: one JSON object whose members map English display texts to translations.
#pragma once
#include "l10n/lookup.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace corvanel::l10n {

// "assets/l10n/" + code + ".json": where the catalog of a language is read from the asset source.
std::string catalogPath(std::string_view code);

// The catalog in `json`, or nullopt when the text is not valid JSON (RFC 8259, UTF-8) or its top level
// is not an object. Members whose value is not a non-empty string are skipped, so their English text
// shows. Of duplicate member names the last one counts.
std::optional<Catalog> parseCatalog(std::string_view json);

} // namespace corvanel::l10n
