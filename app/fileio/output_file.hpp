// Writing an output so that a failed or interrupted write never damages what was there before.
#pragma once
#include "fileio/file_error.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace corvanel::fileio {

// An output written piece by piece and made visible by commit().
// - A regular file, or a path that does not exist yet: the bytes go to a temporary file beside it,
//   which commit() flushes to disk and renames over the path, so readers see the old file or the
//   whole new one. An existing file keeps its permissions.
// - A symbolic link: the same, applied to the file the link points to; the link stays in place.
// - A pipe (FIFO), a character device (a terminal, /dev/null) or a socket: written directly, with no
//   temporary file and no rename, so the device itself is never replaced.
// - A folder or a block device is refused.
// Failures throw FileError naming the path as given. Destruction before commit() removes the
// temporary file, as does SIGINT or SIGTERM while it exists (POSIX; the program then ends as the
// signal asks). Large outputs never need to be held whole in memory.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes);
    void commit();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Writes bytes as one OutputFile.
void writeFile(const std::string& path, std::string_view bytes);

} // namespace corvanel::fileio
