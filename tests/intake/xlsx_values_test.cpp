/*
 * Checks three helpers that turn raw spreadsheet text and numbers into values: column letters to
 * an index, serial day numbers to date text, and number formats to a yes or no on whether they
 * show dates. Each test walks its inputs with non-fatal expectations and prints the input on a
 * mismatch, so a bad row doesn't hide the later ones.
 */
#include "intake/xlsx_values.hpp"

#include <gtest/gtest.h>

using namespace corvanel::intake;

TEST(ColumnIndexFromRef, Cases) {
    const std::pair<const char*, long> cases[] = {
        {"A1", 0}, {"z9", 25}, {"AA10", 26}, {"XFD1", 16383}, {"XFE1", 16384}, {"1", -1}, {"", -1}, {"$A$1", -1},
        {"ZZZZZZZZZZ1", 1048575},
    };
    // Letters count in base 26 from zero, so AA is 1 * 26 + 1 - 1 = 26. XFE gives 16384, one past
    // Excel's last column, so range checks are left to the caller, while the long run of Zs stops
    // at 1048575 instead of overflowing.
    for (auto [ref, index] : cases) EXPECT_EQ(columnIndexFromRef(ref), index) << ref;
}

TEST(SerialToDateText, Cases) {
    struct Case {
        const char* text;
        bool date1904;
        const char* expected;
    };
    const Case cases[] = {
        {"45000", false, "2023-03-15"},
        {"45000", true, "2027-03-16"},
        {"45000.75", false, "2023-03-15"},
        {" 45000 ", false, "2023-03-15"},
        {"1", false, "1899-12-31"},
        {"61", false, "1900-03-01"},
        {"0", false, "1899-12-30"},
        {"-1", false, "1899-12-29"},
        {"-0.5", false, "1899-12-29"},  // noon of the day before
        {"4.5E4", false, "2023-03-15"},
        {"+45000", false, "2023-03-15"},
        {"2958465", false, "9999-12-31"},
        {"2958466", false, "10000-01-01"},
        {"2958466.5", false, "2958466.5"},
        {"-2958466", false, "-6201-12-28"},  // proleptic Gregorian, astronomical years
        {"-700000", false, "-17-06-18"},
        {"-600000", false, "257-04-02"},  // no leading zeros
        {"abc", false, "abc"},
        {"inf", false, "inf"},
        {"NaN", false, "NaN"},
        {"1e400", false, "1e400"},
        {"-1e400", false, "-1e400"},
        {"123456789e300", false, "123456789e300"},
        {"1e-400", false, "1899-12-30"},  // rounds to zero, which is still a number
        {"2e-324", false, "1899-12-30"},
        {"-0.000001e-320", false, "1899-12-30"},
        {"0.00000000001e-99999999999999999999", true, "1904-01-01"},
        {"1000e-327", false, "1899-12-30"},
        {"1e-400x", false, "1e-400x"},
        {"", false, ""},
        {"0x10", false, "0x10"},
        {"1.", false, "1899-12-31"},
        {".5", false, "1899-12-30"},
    };
    // Day 0 is 1899-12-30, or 1904-01-01 with date1904, 1462 days later. Fractions round down, so
    // -0.5 lands on day -1. Text that isn't a finite number, or lies beyond 2958466, comes back
    // unchanged.
    for (const Case& c : cases) EXPECT_EQ(serialToDateText(c.text, c.date1904), c.expected) << c.text;
}

TEST(DateFormats, CustomCodes) {
    const std::pair<const char*, bool> cases[] = {
        {"yyyy-mm-dd", true},
        {"[h]:mm", true},
        {"\"Day\" 0", false},
        {"\\d\\a\\y 0", false},
        {"[$-409]#,##0.00", false},
        {"[$-409]d-mmm", true},
        {"0.00", false},
        {"\"unclosed d", true},
        {"#,##0 \"units\"", false},
        {"\\\"d\"", false},  // quoted runs go before escapes, so the d is quoted
        {"General", false},
        {"S", true},
    };
    // A date letter in either case counts unless it is quoted, escaped or in brackets. A quote
    // that never closes hides nothing, so the d after it still counts.
    for (auto [code, isDate] : cases) EXPECT_EQ(isDateFormatCode(code), isDate) << code;
}

TEST(DateFormats, BuiltIns) {
    for (long id = 0; id < 200; ++id) {
        const bool expected = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
        EXPECT_EQ(isBuiltInDateFormat(id), expected) << id;
    }
}
