#include "output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanel::cli {
namespace {

std::runtime_error failure(const std::string& what, const std::string& path, int err) {
    return std::runtime_error("Could not write " + path + ": " + what + " (" + std::strerror(err) + ")");
}

} // namespace

void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput) {
    if (path == "-") {
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        standardOutput.flush();
        if (!standardOutput) throw std::runtime_error("Could not write to standard output");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw failure("cannot create a temporary file", path, errno);
    ::fchmod(fd, 0644);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            throw failure("write failed", path, err);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(pattern.c_str());
        throw failure("flush failed", path, err);
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(pattern.c_str());
        throw failure("cannot replace the file", path, err);
    }
}

} // namespace corvanel::cli
