// Unknown commands, options and option values, told with a suggestion before the parser sees them
// (its own messages for these are misleading: "A subcommand is required" for "audti").
#pragma once
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace corvanel::cli {

// Throws UsageError for an unknown command or option, and for a value of --lang, --format,
// --fail-on or --encoding that is only a slip of a valid one ("--lang DE", "--fail-on HIGH").
void checkWords(const CLI::App& app, const std::vector<std::string>& args);

} // namespace corvanel::cli
