// What the commands share: how failures are told, how inputs are named and read, and the checks of
// output paths made before anything is read.
#pragma once
#include "fileio/input_file.hpp"
#include "intake/data_table.hpp"
#include "usage.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvanel::cli {

// A failure the user reads: printed as "corvanel: MESSAGE", alone on the last line of standard
// error, exit code 1.
struct UserFailure {
    std::string message;
};

// How a file is named in messages: as the user gave it, standard input as "stdin".
std::string shownName(const std::string& path);

// Reads an input of at most the intake limit; `label` names it in messages ("vendors v.csv").
fileio::InputFile readInput(const std::string& label, const std::string& path);

// A hint for a text file read as one column whose header holds '|' (a pipe-separated export):
// "... use --delimiter '|'"; empty otherwise.
std::string delimiterHint(const std::string& label, const intake::DataTable& table);

// Two names of one file: equal paths, or (when both exist) the same file by another path or link.
bool sameFile(const std::string& a, const std::string& b);

// Refused before anything is read (UsageError for `command`): an output over an input, two outputs
// on one file (also through a link), two outputs on standard output. An output whose folder does not
// exist fails (UserFailure) before the run rather than after it.
void checkPaths(const std::string& command, const std::vector<std::pair<std::string, std::string>>& outputs,
                const std::vector<std::string>& inputs);

// Whether results are kept to the end of the process instead of being freed (see keepResultsUntilExit).
bool keepingUntilExit();
// Held by a pointer that is never freed, so the memory stays reachable (no leak report) to the end.
void holdUntilExit(std::shared_ptr<const void> item);

} // namespace corvanel::cli
