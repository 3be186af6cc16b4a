// The command-line program as a function, so tests can run it in-process.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace corvanel::cli {

// Exit codes: 0 success, 1 intake or audit-input failure (message alone on the last line of err),
// 2 usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program ends right after a command: an audit's tables and result (hundreds of thousands of
// blocks for a large master) are then left to the end of the process instead of being freed one by
// one. Off by default, for callers that run many commands in one process, such as the tests.
void keepResultsUntilExit(bool keep);

} // namespace corvanel::cli
