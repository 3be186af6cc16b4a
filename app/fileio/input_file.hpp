// Reading an input whole, with a size cap that holds for every kind of input.
#pragma once
#include "fileio/file_error.hpp"

#include <cstddef>
#include <string>

namespace corvanel::fileio {

struct InputFile {
    std::string name;   // base name of the path, or "stdin"
    std::string bytes;
};

// Reads `path` ("-" is standard input) whole. A regular file larger than maxBytes is refused by its
// size before reading; any other input (a pipe, a device such as /dev/zero, a terminal) is read until
// its end or until maxBytes + 1 bytes have arrived, so no input can hold more than maxBytes + 1 bytes
// of memory. Throws FileTooLarge above the cap and FileError for an input that cannot be read (a
// folder, permission denied, a symbolic link loop, a read error), naming the path as given.
InputFile readInputFile(const std::string& path, size_t maxBytes);

} // namespace corvanel::fileio
