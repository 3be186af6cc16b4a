/*
 * Words the failures of reading and writing, keeping the bare reason beside the full sentence for
 * callers that name the file themselves.
 */
#include "fileio/file_error.hpp"

namespace corvanel::fileio {
namespace {

std::string sentence(std::string text) {
    // System texts may bring their own ending: "Access is denied.\r\n" becomes "Access is denied."
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + ".";
}

} // namespace

std::string fileTooLargeMessage(size_t maxBytes) {
    // Whole-number division rounds down: a cap of 1,572,864 bytes shows as 1 MB.
    return "The file is larger than " + std::to_string(maxBytes / 1'048'576) + " MB.";
}

FileTooLarge::FileTooLarge(size_t maxBytes) : FileError(fileTooLargeMessage(maxBytes)) {}

FileError readFailure(const std::string& name, const std::string& reason) {
    return FileError(sentence("Could not read " + name + ": " + reason), reason);
}

FileError writeFailure(const std::string& name, const std::string& step, const std::string& reason) {
    const std::string detail = step + " (" + reason + ")";
    return FileError("Could not write " + name + ": " + detail, detail);
}

} // namespace corvanel::fileio
