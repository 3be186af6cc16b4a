/*
 * Tries the path as a device or pipe first and keeps that handle if it is one; otherwise writes go
 * to a new temporary file beside the resolved target. commit() flushes and closes that file before
 * swapping it in. An invalid handle marks an output that is finished or failed, and an empty
 * temporary name marks direct writing.
 */
#include "fileio/output_file.hpp"

#include "fileio/win32_text.hpp"

#include <algorithm>
#include <random>

namespace corvanel::fileio {

struct OutputFile::Impl {
    std::string shownPath;
    std::wstring target;     // the file that is replaced (links resolved)
    std::wstring temporary;  // empty when writing directly
    HANDLE handle = INVALID_HANDLE_VALUE;

    // Also serves the constructor, whose throw skips ~OutputFile, so the cleanup has to happen
    // here. Callers fetch the error code before discard() makes further system calls.
    [[noreturn]] void fail(const char* what, DWORD err) {
        discard();
        throw writeFailure(shownPath, what, win32::errorText(err));
    }

    void discard() {
        // Closing comes before deleting: the temporary file is opened without sharing, so it could
        // not be deleted while this handle is open.
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        if (!temporary.empty()) DeleteFileW(temporary.c_str());
        temporary.clear();
    }
};

namespace {

// The caller adds the backslash, so "C:\out.csv" may give just "C:", and a bare name gives ".".
std::wstring parentOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring nameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The final path of an existing file, with symbolic links and junctions followed.
std::wstring finalPath(const std::wstring& path) {
    // Access 0 asks for no right to read or write the data, which is enough to query the name.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // When the file cannot be opened or named, the path as given is used.
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    // On success the result is the length without the terminating zero, so it is below the buffer
    // size. A too small buffer yields the size needed instead: 300 against MAX_PATH (260) leads to
    // a second call with 301 characters.
    if (n >= out.size()) {
        out.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= out.size()) return path;
    out.resize(n);
    return out;
}

} // namespace

OutputFile::OutputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.shownPath = path;
    const std::wstring wide = win32::widen(path);

    // Devices (NUL, CON) and named pipes are written directly: they cannot be replaced by a file.
    HANDLE probe = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_EXISTING creates nothing, so a path that does not exist passes through here without a
    // trace.
    if (probe != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(probe);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            f.handle = probe;
            return;
        }
        // A disk file is not written through this handle. It is closed because it does not share
        // deletion and would block the replacement in commit().
        CloseHandle(probe);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        f.fail("cannot open", ERROR_DIRECTORY);
    // A path that does not exist yet has nothing to resolve and is used as it is.
    f.target = attributes == INVALID_FILE_ATTRIBUTES ? wide : finalPath(wide);

    std::random_device random;
    for (int attempt = 0; attempt < 100 && f.handle == INVALID_HANDLE_VALUE; ++attempt) {
        f.temporary = parentOf(f.target) + L"\\." + nameOf(f.target) + L"." + std::to_wstring(random() % 1000000000u);
        // CREATE_NEW fails if the name is taken, so no existing file is overwritten. Only that
        // clash leads to another random name, up to 100 tries; other errors end the loop.
        f.handle = CreateFileW(f.temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (f.handle == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // After a clash the name belongs to somebody else's file, which discard() would delete if
        // the name were kept.
        f.temporary.clear();
        f.fail("cannot create a temporary file", err);
    }
}

OutputFile::~OutputFile() { impl_->discard(); }

void OutputFile::write(std::string_view bytes) {
    Impl& f = *impl_;
    if (f.handle == INVALID_HANDLE_VALUE) throw std::logic_error("OutputFile used after commit or failure");
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB needs at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(f.handle, bytes.data(), chunk, &written, nullptr)) f.fail("write failed", GetLastError());
        // Advances by what was really written, so a short write continues with the rest.
        bytes.remove_prefix(written);
    }
}

void OutputFile::commit() {
    Impl& f = *impl_;
    if (f.handle == INVALID_HANDLE_VALUE) throw std::logic_error("OutputFile used after commit or failure");
    if (f.temporary.empty()) {
        CloseHandle(f.handle);
        f.handle = INVALID_HANDLE_VALUE;
        return;
    }
    // Flushed before the swap, so that the target's name does not come to stand for data still in
    // the cache.
    if (!FlushFileBuffers(f.handle)) f.fail("flush failed", GetLastError());
    // The handle shares nothing, so the file cannot be renamed until it is closed.
    CloseHandle(f.handle);
    f.handle = INVALID_HANDLE_VALUE;
    // ReplaceFileW keeps the replaced file's attributes and security; it needs an existing target.
    const bool replaced = GetFileAttributesW(f.target.c_str()) != INVALID_FILE_ATTRIBUTES
                              ? ReplaceFileW(f.target.c_str(), f.temporary.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : MoveFileExW(f.temporary.c_str(), f.target.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // On failure the handle is already invalid, and discard() only has the temporary file left to
    // delete.
    if (!replaced) f.fail("cannot replace the file", GetLastError());
    // The name has been moved away; clearing it keeps the destructor from deleting at that path.
    f.temporary.clear();
}

// When a step throws, the local object's destructor cleans up, and commit() is not reached after a
// failed write.
void writeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace corvanel::fileio
