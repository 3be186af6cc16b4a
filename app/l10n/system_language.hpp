// The interface language to use when none is stored, from the system's preferred locales.
#pragma once
#include <string>
#include <vector>

namespace corvanel::l10n {

// Walks `localeTags` in order of preference ("pt-BR", "zh-Hant-TW", "fr_CA.UTF-8") and returns the
// first whose language subtag, lower-cased and with a deprecated code replaced by its preferred one
// ("in" -> "id"), is one of the 17 language codes; "en" when none is. Script and region are ignored.
std::string systemLanguage(const std::vector<std::string>& localeTags);

} // namespace corvanel::l10n
