// The command-line program as a function, so tests can run it in-process.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace corvanel::cli {

// Exit codes: 0 success, 1 intake or audit-input failure (message alone on the last line of err),
// 2 usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace corvanel::cli
