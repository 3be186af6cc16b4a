// Any bytes decode to valid UTF-8 and split into records without failing.
#include "intake/csv_reader.hpp"
#include "intake/file_intake.hpp"
#include "text/decode.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvanel::intake;
    const std::string text = decodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!corvanel::text::isValidUtf8(text)) std::abort();
    try {
        parseCsv(text);
    } catch (const TableReadError&) {
    }
    return 0;
}
