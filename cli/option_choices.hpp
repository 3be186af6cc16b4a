// The options whose value is one of a fixed list, with the list: checked with a suggestion for a slip
// and completed by the shell completion scripts.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace corvanel::cli {

// {"--lang", {"en", "ar", ...}}, {"--format", {"json", "ndjson"}}, {"--fail-on", ...}, {"--encoding", ...}
const std::vector<std::pair<std::string, std::vector<std::string>>>& optionChoices();

} // namespace corvanel::cli
