/*
 * Pins down which column key a field receives from a table's header row. A header line becomes a
 * "vendors" table, autoMapColumns works on it together with a set of choices, and the test reads
 * back keys such as "vendorname" for "Vendor Name". The choices are input as well as output: blank
 * entries are filled, valid ones stay and stale ones are replaced or blanked.
 */
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

namespace corvanel::mapping {
namespace {

using testing::table;

// Blank entries are set up front because chosen dereferences the result of find without a check.
ColumnChoices emptyChoices() {
    ColumnChoices c;
    for (const auto& f : toolDescriptor().fields) c.set(f.key, "");
    return c;
}

std::string chosen(const std::string& header, const std::string& field) {
    TableMap tables;
    tables.set("vendors", table(header + "\n" + std::string(std::count(header.begin(), header.end(), ','), ',') + "x"));
    ColumnChoices c = emptyChoices();
    autoMapColumns(tables, c, toolDescriptor().fields);
    return *c.find(field);
}

TEST(AutoMapping, PicksByFirstAliasThenPartialMatches) {
    // "Tax Number,Tax" yields "tax" because an exact match beats a partial one further left.
    // "Vendor Tax ID,Name" serves both id and tax, so one column may fill two fields.
    struct Case {
        std::string header, field, expected;
    } cases[] = {
        {"id,name,tax_id,bank_account,address,phone,email", "tax", "taxid"},
        {"id,name,tax_id,bank_account,address,phone,email", "bank", "bankaccount"},
        {"Vendor ID,Vendor Name", "name", "vendorname"},
        {"Tax Number,Tax", "tax", "tax"},
        {"Supplier Name,City", "name", "suppliername"},
        {"Vendor Tax ID,Name", "id", "vendortaxid"},
        {"Vendor Tax ID,Name", "tax", "vendortaxid"},
        {"City,Country", "name", ""},
        {"10,2,Name", "name", "name"},
    };
    for (const auto& c : cases) EXPECT_EQ(chosen(c.header, c.field), c.expected) << c.header << " / " << c.field;
}

TEST(AutoMapping, NumericKeysComeFirstInValueOrder) {
    // "10" follows "2" because numeric keys compare by value. "01" and "4294967295" do not count
    // as numeric and keep their given order after "name".
    EXPECT_EQ(orderedColumnKeys({"name", "10", "2", "01", "4294967295", "0"}),
              (std::vector<std::string>{"0", "2", "10", "name", "01", "4294967295"}));
}

TEST(AutoMapping, KeepsValidChoicesAndLeavesOtherInputsAlone) {
    TableMap tables;
    tables.set("vendors", table("Name,Label\nA,B"));
    ColumnChoices c = emptyChoices();
    c.set("name", "label");
    c.set("tax", "gone");
    autoMapColumns(tables, c, toolDescriptor().fields);
    EXPECT_EQ(*c.find("name"), "label");  // still a column: kept although "name" would match exactly
    EXPECT_EQ(*c.find("tax"), "");        // stale and nothing matches

    TableMap staffOnly;
    staffOnly.set("staff", table("name,phone\nA,1"));
    ColumnChoices untouched = emptyChoices();
    autoMapColumns(staffOnly, untouched, toolDescriptor().fields);
    EXPECT_EQ(untouched, emptyChoices());
}

TEST(AutoMapping, EmptyColumnsInAWideHeaderChangeNoChoice) {
    // 100,000 empty header cells only add keys "columnN", which no alias matches.
    const std::string gap(50'000, ',');
    auto choicesFor = [](const std::string& header) {
        TableMap tables;
        tables.set("vendors", table(header + "\n1"));
        ColumnChoices c = emptyChoices();
        autoMapColumns(tables, c, toolDescriptor().fields);
        return c;
    };
    const ColumnChoices narrow = choicesFor("7,Supplier Name,Tax Number,IBAN,E-Mail,Vendor ID");
    const ColumnChoices wide = choicesFor("7" + gap + ",Supplier Name,Tax Number" + gap + ",IBAN,E-Mail,Vendor ID");
    EXPECT_EQ(wide, narrow);
    EXPECT_EQ(*wide.find("name"), "suppliername");
    EXPECT_EQ(*wide.find("id"), "vendorid");
    EXPECT_EQ(*wide.find("bank"), "iban");
    // No key contains "a", so alias "1" decides by partial match: "column12" stands first in the
    // header, yet "12" wins from the last cell.
    EXPECT_EQ(findColumnForField(*table("column12,x" + gap + ",12\n1"), {"a", "1"}), "12");  // numeric keys first
}

} // namespace
} // namespace corvanel::mapping
