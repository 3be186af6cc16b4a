// Writing an output so that a failed write never destroys an existing file.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace corvanel::cli {

// An output written piece by piece to a temporary file beside path, flushed to disk and renamed over
// path by commit(); "-" writes to `standardOutput`. Failures throw std::runtime_error with a readable
// reason after removing the temporary file, as does destruction before commit(): an existing file at
// path is then left untouched. Large outputs thus never need to be held whole in memory.
class OutputWriter {
public:
    OutputWriter(const std::string& path, std::ostream& standardOutput);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void discard();

    std::string path_, temporary_;
    std::ostream& standardOutput_;
    int fd_ = -1;
};

// Writes bytes as one OutputWriter.
void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput);

} // namespace corvanel::cli
