#include "fileio/input_file.hpp"

#include <algorithm>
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

// Reads fd into bytes until its end or until more than maxBytes have arrived.
void readCapped(int fd, const std::string& shownName, size_t maxBytes, size_t expected, std::string& bytes) {
    constexpr size_t kStep = size_t{1} << 20;
    // Straight into the string the table will adopt: a stream buffer in between costs a copy.
    bytes.reserve(std::min(expected, maxBytes) + 1);
    for (;;) {
        const size_t at = bytes.size();
        const size_t want = std::min(kStep, maxBytes + 1 - at);
        bytes.resize(at + want);
        const ssize_t n = ::read(fd, bytes.data() + at, want);
        if (n < 0) {
            bytes.resize(at);
            if (errno == EINTR) continue;
            throw readFailure(shownName, std::strerror(errno));
        }
        bytes.resize(at + static_cast<size_t>(n));
        if (n == 0) return;
        if (bytes.size() > maxBytes) throw FileTooLarge(maxBytes);
    }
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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw readFailure(path, std::strerror(errno));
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
