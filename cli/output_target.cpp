/*
 * Sends an output to a file or to the given stream. The constructor decides once: file_ is filled
 * for any path but "-", and write and commit then go by whether it holds a file.
 */
#include "output_target.hpp"

#include <stdexcept>

namespace corvanel::cli {

OutputWriter::OutputWriter(const std::string& path, std::ostream& standardOutput) : standardOutput_(standardOutput) {
    if (path != "-") file_.emplace(path);
}

void OutputWriter::write(std::string_view bytes) {
    if (file_) return file_->write(bytes);
    standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!standardOutput_) throw std::runtime_error("Could not write to standard output");
}

void OutputWriter::commit() {
    if (file_) return file_->commit();
    checkStandardOutput(standardOutput_);
}

void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput) {
    OutputWriter writer(path, standardOutput);
    writer.write(bytes);
    writer.commit();
}

void checkStandardOutput(std::ostream& standardOutput) {
    // Buffered bytes may fail only when flushed, so the state is tested after the flush, not
    // before.
    standardOutput.flush();
    if (!standardOutput) throw std::runtime_error("Could not write to standard output");
}

} // namespace corvanel::cli
