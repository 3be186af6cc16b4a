// Writing an output so that a failed write never destroys an existing file.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace corvanel::cli {

// Writes bytes to a temporary file beside path, flushes it to disk, then renames it over path.
// "-" writes to `standardOutput`. Throws std::runtime_error with a readable reason on failure, after
// removing the temporary file; an existing file at path is then left untouched.
void writeOutput(const std::string& path, std::string_view bytes, std::ostream& standardOutput);

} // namespace corvanel::cli
