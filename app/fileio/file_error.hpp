// Failures of reading an input or writing an output, with the sentence the user reads.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace corvanel::fileio {

// what() is the final English sentence: "Could not read staff.csv: Permission denied." and the like.
// reason() is the part after the name ("Permission denied", "write failed (No space left on device)"),
// for callers that name the file their own way.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// An input above the size cap. what() is fileTooLargeMessage(cap).
class FileTooLarge : public FileError {
public:
    explicit FileTooLarge(size_t maxBytes);
};

// "The file is larger than N MB." with N = maxBytes / 1 MiB.
std::string fileTooLargeMessage(size_t maxBytes);

// "Could not read NAME: REASON." with REASON the system's text for the error.
FileError readFailure(const std::string& name, const std::string& reason);
// "Could not write NAME: STEP (REASON)", STEP saying what failed ("write failed").
FileError writeFailure(const std::string& name, const std::string& step, const std::string& reason);

} // namespace corvanel::fileio
