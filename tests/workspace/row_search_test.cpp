// The issue table's search copy against the plain definition: a row matches when one of its cells,
// lower-cased, contains the lower-cased query.
#include "text/unicode.hpp"
#include "workspace/row_search.hpp"

#include <gtest/gtest.h>

namespace corvanel {
namespace {

std::vector<size_t> plainSearch(const IssueTable& table, const std::string& query) {
    std::vector<size_t> out;
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const auto& cell : table.rows[r])
            if (text::toLower(cell).find(query) != std::string::npos) {
                out.push_back(r);
                break;
            }
    return out;
}

TEST(RowSearch, AgreesWithCellByCellSearch) {
    IssueTable table{"t", {"Vendor", "Issues", "Details"}, {}, {}};
    table.rows = {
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
        EXPECT_EQ(RowSearch(table).find(query), plainSearch(table, query));
    }
}

TEST(RowSearch, EmptyTableFindsNothing) {
    EXPECT_TRUE(RowSearch(IssueTable{}).find("a").empty());
    EXPECT_TRUE(RowSearch().find("a").empty());
}

} // namespace
} // namespace corvanel
