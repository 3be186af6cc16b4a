// `corvanel read FILE`: shows the table read from a file, or writes it as JSON.
#pragma once
#include "input_options.hpp"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace corvanel::cli {

struct ReadOptions {
    std::string path;
    std::string jsonOut;
    InputOptionTexts input;
};

CLI::App* addReadCommand(CLI::App& app, ReadOptions& options);
int runRead(const ReadOptions& options, std::ostream& out);

} // namespace corvanel::cli
