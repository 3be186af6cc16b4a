// Runs the command-line program in-process and captures what it prints.
#pragma once
#include "cli_main.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace corvanel::testing {

struct CliOutcome {
    int code;
    std::string out, err;
};

inline CliOutcome runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = cli::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

// The last line of a text, without its line end.
inline std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

} // namespace corvanel::testing
