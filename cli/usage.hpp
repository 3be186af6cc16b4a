// Usage errors: one line saying what is wrong (with a suggestion for a near miss), the usage line of
// the command and where to read more, instead of the whole help.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::cli {

// A wrong command line (exit code 2). `command` is "read", "audit" or "" for the program itself.
struct UsageError {
    std::string message;
    std::string command;
};

// The candidate nearest to `word` when it is a likely slip (a typo of up to two edits, a wrong case,
// a missing dash), else nothing. "--jsn" gives "--json", "audti" gives "audit", "-V" gives "--version".
std::optional<std::string> nearMiss(std::string_view word, const std::vector<std::string>& candidates);

// "Usage: corvanel audit ..." for a command ("" for the program).
std::string usageLine(std::string_view command);

// The three lines printed for a usage error, each ending in a line feed.
std::string usageErrorText(const UsageError& error);

} // namespace corvanel::cli
