/*
 * Resolves the path to its real target, then opens either the target itself or a temporary file
 * beside it; write() sends bytes to that one descriptor, and commit() makes them final. An empty
 * temporary name marks direct writing, where bytes already sent cannot be taken back. An fd of -1
 * marks an output that is finished or failed, and both write() and commit() then throw
 * std::logic_error.
 */
#include "fileio/output_file.hpp"

#include "fileio/interrupt_cleanup.hpp"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvanel::fileio {

struct OutputFile::Impl {
    std::string shownPath;   // as given, for messages
    std::string target;      // the file that is replaced (links resolved)
    std::string temporary;   // empty when writing directly
    int fd = -1;
    int cleanupSlot = -1;

    // Cleans up before throwing, which the constructor depends on: when it throws, ~OutputFile
    // does not run. The error number is passed by value, so the calls in discard() cannot change
    // it.
    [[noreturn]] void fail(const char* what, int err) {
        discard();
        throw writeFailure(shownPath, what, std::strerror(err));
    }

    // May run repeatedly: fd and temporary are reset, so a second call does nothing. The cleanup
    // slot points into temporary's buffer and must be released before the string is cleared.
    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!temporary.empty()) {
            forgetTemporary(cleanupSlot);
            ::unlink(temporary.c_str());
            temporary.clear();
        }
    }
};

namespace {

// "out.csv" gives ".", "/out.csv" gives "/", and "/data/out.csv" gives "/data".
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the path they finally name, which need not exist yet (a dangling link
// makes its target). Fails with ELOOP after as many links as the system itself follows.
std::string resolveLinks(std::string path, int& err) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) {
            err = errno;
            return {};
        }
        // readlink adds no terminating zero; its count is the only sign of where the link text
        // ends.
        link.resize(static_cast<size_t>(n));
        // A relative link counts from the folder that holds it: "/data/out.csv" pointing to
        // "new.csv" becomes "/data/new.csv".
        path = (!link.empty() && link[0] == '/') ? link : parentOf(path) + "/" + link;
    }
    err = ELOOP;
    return {};
}

int connectSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is kept for the terminating zero copied below: a sun_path of 108 bytes takes at
    // most 107 characters.
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // close may overwrite errno, and the caller reports the error of connect.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666 &
// ~022 = 0644, where mkostemp alone would leave 0600.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.shownPath = path;
    int err = 0;
    f.target = resolveLinks(path, err);
    if (f.target.empty()) f.fail("cannot follow the link", err);

    struct stat st {};
    const bool exists = ::stat(f.target.c_str(), &st) == 0;
    // ENOENT is let through as a file yet to be made. If the folder is missing too, mkostemp
    // reports it.
    if (!exists && errno != ENOENT) f.fail("cannot open", errno);
    if (exists && S_ISDIR(st.st_mode)) f.fail("cannot open", EISDIR);
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode))) {
        // A device or a reader at the other end: replacing it by a file would break it (or the system).
        f.fd = S_ISSOCK(st.st_mode) ? connectSocket(f.target) : ::open(f.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (f.fd < 0) f.fail("cannot open", errno);
        return;
    }
    if (exists && !S_ISREG(st.st_mode)) f.fail("not a file, pipe or character device", ENOTSUP);

    // It lies in the target's folder because rename cannot cross file systems. mkostemp replaces
    // the X's in place, so "/data/out.csv" is written as "/data/.out.csv." plus six characters.
    f.temporary = parentOf(f.target) + "/." + nameOf(f.target) + ".XXXXXX";
    f.fd = ::mkostemp(f.temporary.data(), O_CLOEXEC);
    if (f.fd < 0) {
        const int e = errno;
        // No file was made, so discard() must find no name to unlink.
        f.temporary.clear();
        f.fail("cannot create a temporary file", e);
    }
    // The handler keeps this pointer, so temporary must not change until the slot is forgotten.
    f.cleanupSlot = rememberTemporary(f.temporary.c_str());
    ::fchmod(f.fd, exists ? (st.st_mode & 07777) : newFileMode());
}

OutputFile::~OutputFile() { impl_->discard(); }

void OutputFile::write(std::string_view bytes) {
    Impl& f = *impl_;
    if (f.fd < 0) throw std::logic_error("OutputFile used after commit or failure");
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(f.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            f.fail("write failed", errno);
        }
        // A write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the
        // remaining 6.
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void OutputFile::commit() {
    Impl& f = *impl_;
    if (f.fd < 0) throw std::logic_error("OutputFile used after commit or failure");
    if (f.temporary.empty()) {
        const int fd = f.fd;
        // Cleared before closing, so that a failing close does not lead discard() to close the
        // same number again.
        f.fd = -1;
        if (::close(fd) != 0) f.fail("write failed", errno);
        return;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    if (::fsync(f.fd) != 0) f.fail("flush failed", errno);
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) f.fail("flush failed", errno);
    if (::rename(f.temporary.c_str(), f.target.c_str()) != 0) f.fail("cannot replace the file", errno);
    // The temporary name no longer exists after the rename. Its slot is freed first, then the name
    // is cleared so that discard() has nothing to remove.
    forgetTemporary(f.cleanupSlot);
    f.temporary.clear();
    // The rename itself is durable only once the folder is flushed too.
    const int dir = ::open(parentOf(f.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// If write() or commit() throws, the local object's cleanup removes any temporary file.
void writeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace corvanel::fileio
