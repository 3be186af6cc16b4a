// How an input file is read, when detection would get it wrong: --delimiter, --sheet and --encoding,
// shared by read and audit.
#pragma once
#include "intake/file_intake.hpp"
#include "usage.hpp"

#include <CLI/CLI.hpp>

#include <string>

namespace corvanel::cli {

// The options as given; checked only once parsing is done, so that a wrong value is told as a
// usage error of the command.
struct InputOptionTexts {
    std::string delimiter, sheet, encoding;
};

// Adds the three options to `command`; `subject` names the file they apply to in the help
// ("the file", "the vendor file").
void addInputOptions(CLI::App& command, InputOptionTexts& texts, const std::string& subject);

// The options for readTable. Throws UsageError (for `command`) for a delimiter that is not one
// character other than a double quote or a line end, or an unknown encoding.
intake::ReadOptions toReadOptions(const InputOptionTexts& texts, const std::string& command);

} // namespace corvanel::cli
