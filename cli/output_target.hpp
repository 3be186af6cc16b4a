// Where the command-line program writes an output: a file (see fileio::OutputFile for the rules
// that keep existing files and devices safe) or, for "-", standard output.
#pragma once
#include "fileio/output_file.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace corvanel::cli {

// Written piece by piece and made visible by commit(). Failures throw fileio::FileError (files) or
// std::runtime_error("Could not write to standard output").
class OutputWriter {
public:
    OutputWriter(const std::string& path, std::ostream& standardOutput);

    void write(std::string_view bytes);
    void commit();

private:
    std::ostream& standardOutput_;
    std::optional<fileio::OutputFile> file_;
};

// Writes bytes as one OutputWriter.
void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput);

// Flushes standard output and fails with "Could not write to standard output" when it is broken
// (a full disk, a closed pipe).
void checkStandardOutput(std::ostream& standardOutput);

} // namespace corvanel::cli
