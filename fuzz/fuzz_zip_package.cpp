// Any archive: opening and reading every entry either works or fails with a TableReadError.
#include "intake/data_table.hpp"
#include "intake/zip_package.hpp"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvanel::intake;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        XlsxPackage package(bytes);
        std::vector<std::string> names;
        for (const auto& entry : package.entries()) names.push_back(entry.first);
        for (const auto& name : names) {
            auto part = package.readPart(name);
            if (!part) __builtin_trap();  // every listed entry exists
        }
        package.readPart("no such entry");
    } catch (const TableReadError&) {
    }
    return 0;
}
