/*
 * Opens a path or takes standard input, refuses folders and oversized disk files, and passes the
 * handle to the shared capped reader. Errors come from GetLastError and are turned into text for
 * the message.
 */
#include "fileio/input_file.hpp"

#include "fileio/capped_read.hpp"
#include "fileio/win32_text.hpp"

namespace corvanel::fileio {
namespace {

// Either slash ends the folder part: "in\staff.csv" and "in/staff.csv" both give "staff.csv".
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads h to its end or the cap; a pipe whose writer closed its end has ended.
void readCapped(HANDLE h, const std::string& shownName, size_t maxBytes, size_t expected, std::string& bytes) {
    detail::readCapped(
        [&](char* buffer, size_t size) -> size_t {
            DWORD n = 0;
            // The cast to 32 bits loses nothing: the shared reader asks for at most 1 GiB per
            // call.
            if (ReadFile(h, buffer, static_cast<DWORD>(size), &n, nullptr)) return n;
            const DWORD err = GetLastError();
            if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
            throw readFailure(shownName, win32::errorText(err));
        },
        maxBytes, expected, bytes);
}

} // namespace

InputFile readInputFile(const std::string& path, size_t maxBytes) {
    InputFile file;
    if (path == "-") {
        file.name = "stdin";
        readCapped(GetStdHandle(STD_INPUT_HANDLE), file.name, maxBytes, 0, file.bytes);
        return file;
    }
    file.name = baseName(path);
    // CreateFileW without backup semantics reports a folder as access denied; testing first gives
    // the fitting message. A path without attributes goes on, and the open below reports why.
    const DWORD attributes = GetFileAttributesW(win32::widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw readFailure(path, win32::errorText(ERROR_DIRECTORY));
    HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw readFailure(path, win32::errorText(GetLastError()));
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    size_t expected = 0;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        // If the size cannot be had, expected stays 0: the buffer then grows while reading, and
        // the cap still holds there.
        if (GetFileSizeEx(h, &size)) {
            if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) throw FileTooLarge(maxBytes);
            expected = static_cast<size_t>(size.QuadPart);
        }
    }
    readCapped(h, path, maxBytes, expected, file.bytes);
    return file;
}

} // namespace corvanel::fileio
