// Small helpers shared by the core tests.
#pragma once
#include "intake/intake.hpp"
#include "records/tool_descriptor.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace corvanel::testing {

inline std::shared_ptr<const intake::DataTable> table(const std::string& csv, const std::string& name = "t.csv") {
    return std::make_shared<const intake::DataTable>(intake::readTable(csv, name));
}

// Copies each cell into its own string, so the result outlives the list and compares directly with
// nested literals. Each record keeps its own number of cells.
inline std::vector<std::vector<std::string>> records(const intake::RecordList& list) {
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> rec;
        for (auto cell : list[i]) rec.emplace_back(cell);
        out.push_back(std::move(rec));
    }
    return out;
}

// Unlike records(), this reads columnCount() cells for every row, so all rows come out equally
// long.
inline std::vector<std::vector<std::string>> rows(const intake::DataTable& t) {
    std::vector<std::vector<std::string>> out;
    for (size_t r = 0; r < t.rowCount(); ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < t.columnCount(); ++c) row.emplace_back(t.cell(r, c));
        out.push_back(std::move(row));
    }
    return out;
}

// Binary mode keeps line endings and other bytes as stored. A file that cannot be opened reads as
// an empty string, with no error raised.
inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(CORVANEL_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace corvanel::testing
