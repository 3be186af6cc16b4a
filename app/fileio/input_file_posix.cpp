/*
 * Opens a path or takes standard input, refuses folders and oversized regular files by their
 * status, and passes the descriptor to the shared capped reader. The reader enforces the cap again
 * on the bytes that arrive, so a file that grows after the size check is still held to it.
 */
#include "fileio/input_file.hpp"

#include "fileio/capped_read.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanel::fileio {
namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads fd to its end or the cap; an interrupted read is repeated.
void readCapped(int fd, const std::string& shownName, size_t maxBytes, size_t expected, std::string& bytes) {
    detail::readCapped(
        [&](char* buffer, size_t size) -> size_t {
            for (;;) {
                const ssize_t n = ::read(fd, buffer, size);
                if (n >= 0) return static_cast<size_t>(n);
                if (errno != EINTR) throw readFailure(shownName, std::strerror(errno));
            }
        },
        maxBytes, expected, bytes);
}

} // namespace

InputFile readInputFile(const std::string& path, size_t maxBytes) {
    InputFile file;
    if (path == "-") {
        file.name = "stdin";
        readCapped(STDIN_FILENO, file.name, maxBytes, 0, file.bytes);
        return file;
    }
    file.name = baseName(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw readFailure(path, std::strerror(errno));
    // Closes the descriptor on each way out, including the throws below. Standard input returned
    // earlier and stays open.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer concerns the very file that is read.
    if (::fstat(fd, &st) != 0) throw readFailure(path, std::strerror(errno));
    // Opening a folder read-only succeeds on POSIX, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) throw readFailure(path, std::strerror(EISDIR));
    size_t expected = 0;
    if (S_ISREG(st.st_mode)) {
        if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw FileTooLarge(maxBytes);
        expected = static_cast<size_t>(st.st_size);
    }
    readCapped(fd, path, maxBytes, expected, file.bytes);
    return file;
}

} // namespace corvanel::fileio
