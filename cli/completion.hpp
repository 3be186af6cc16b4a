// Shell completion scripts, generated from the command line's own option definitions.
#pragma once
#include <CLI/CLI.hpp>

#include <string>

namespace corvanel::cli {

// The completion script for "bash" or "zsh"; empty for another shell. Options that take a file or
// an output complete file names, --column and --require complete the field names.
std::string completionScript(const CLI::App& app, const std::string& shell);

} // namespace corvanel::cli
