// readTable as a whole, under each kind of file name: a table or a TableReadError, nothing else.
#include "intake/file_intake.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvanel::intake;
    if (size == 0) return 0;
    static const char* const kNames[] = {"f.xlsx", "f.csv", "f.xls", "f.txt", "F.XLSM", "noext"};
    const char* name = kNames[data[0] % 6];
    try {
        const DataTable t = readTable(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), name);
        if (t.rowCount() == 0 || t.headers.size() != t.columns.size()) __builtin_trap();
    } catch (const TableReadError&) {
    }
    return 0;
}
