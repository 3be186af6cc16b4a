/*
 * Writes an output either straight to the given stream, for "-", or to a temporary file that takes
 * the target's place only at the end. The constructor opens the temporary file, write appends to
 * it, and commit flushes, closes and renames it. fd_ carries the state between them: it is
 * non-negative only while a temporary file is open for writing, and discard does nothing without
 * one.
 */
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

OutputWriter::OutputWriter(const std::string& path, std::ostream& standardOutput)
    : path_(path), standardOutput_(standardOutput) {
    if (path == "-") return;
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits in the target's own directory because rename cannot cross file
    // systems.
    temporary_ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so temporary_ afterwards holds the real name that discard
    // and commit need.
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) throw failure("cannot create a temporary file", path, errno);
    ::fchmod(fd_, 0644);
}

OutputWriter::~OutputWriter() { discard(); }

void OutputWriter::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    fd_ = -1;
}

void OutputWriter::write(std::string_view bytes) {
    if (path_ == "-") {
        standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!standardOutput_) throw std::runtime_error("Could not write to standard output");
        return;
    }
    if (fd_ < 0) throw std::logic_error("OutputWriter used after commit");
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: of 10 bytes it may accept 4, and the loop goes
        // on with the other 6.
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before discard, whose close and unlink may overwrite errno.
            const int err = errno;
            discard();
            throw failure("write failed", path_, err);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void OutputWriter::commit() {
    if (path_ == "-") {
        standardOutput_.flush();
        if (!standardOutput_) throw std::runtime_error("Could not write to standard output");
        return;
    }
    if (fd_ < 0) throw std::logic_error("OutputWriter used after commit");
    const int fd = fd_;
    // Cleared before anything can fail, so the destructor never closes this descriptor again and a
    // second commit throws.
    fd_ = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary_.c_str());
        throw failure("flush failed", path_, err);
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary_.c_str());
        throw failure("cannot replace the file", path_, err);
    }
}

void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput) {
    OutputWriter writer(path, standardOutput);
    writer.write(bytes);
    writer.commit();
}

} // namespace corvanel::cli
