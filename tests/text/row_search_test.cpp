// A table's search copy against the plain definition: a row matches when one of its cells,
// lower-cased, contains the lower-cased query.
#include "text/row_search.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

namespace corvanel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

RowSearch searchOf(const Rows& rows) {
    return RowSearch(rows.size(), [&](size_t r) -> const std::vector<std::string>& { return rows[r]; });
}

std::vector<size_t> plainSearch(const Rows& rows, const std::string& query) {
    std::vector<size_t> out;
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto& cell : rows[r])
            if (text::toLower(cell).find(query) != std::string::npos) {
                out.push_back(r);
                break;
            }
    return out;
}

TEST(RowSearch, AgreesWithCellByCellSearch) {
    const Rows table = {
        {"Acme Ltd", "2", "Shares tax ID with Acme GmbH"},
        {},                                   // a row without cells
        {"ÄRGER AG", "1", "No tax ID"},       // lower-cased beyond ASCII
        {"ab", "cd", "ab"},                   // "bc" only across cells
        {"", "", ""},
        {"Σ ΟΔΟΣ", "1", "Personal email domain"},
        {"x", "acme acme acme", "acme"},       // several hits, one row
    };
    for (const std::string query : {"acme", "ärger", "bc", "b", "tax id", "1", "οδος", "οδοσ", "mail", "zz", "d",
                                    "acme gmbh", "ab", "e ", "2shares"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(searchOf(table).find(query), plainSearch(table, query));
    }
    // Each cell is kept lower-cased, and a row reads "" past its last cell.
    const RowSearch search = searchOf(table);
    EXPECT_EQ(search.rows(), table.size());
    EXPECT_EQ(search.cell(2, 0), "ärger ag");
    EXPECT_EQ(search.cell(1, 0), "");
    EXPECT_EQ(search.cell(6, 3), "");
    EXPECT_EQ(search.cell(7, 0), "");
}

TEST(RowSearch, EmptyTableFindsNothing) {
    EXPECT_TRUE(searchOf({}).find("a").empty());
    EXPECT_TRUE(RowSearch().find("a").empty());
}

} // namespace
} // namespace corvanel
