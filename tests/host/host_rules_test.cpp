// Rules of the desktop program that need no window system: argument conversion and reading,
// window placement on scaled monitors and the title-bar theme decision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arguments/arguments.hpp"
#include "window_rules.hpp"

namespace corvanel::host {
using namespace corvanel::arguments;
namespace {

// Checks the desktop program's rules as plain functions from input to result, mostly through
// tables whose label or input names the failing row. The argument tests follow the path of a
// command line: UTF-16 units become UTF-8 texts, the program name is dropped, the rest is offered
// as argc and argv, and readDeskCommand sorts the texts into files, ignored arguments and a
// request. The remaining tests cover the program's name, window scaling and the title bar's theme.
struct ArgumentCase {
    const char* what;
    std::u16string units;
    std::string utf8;
};

TEST(ArgumentToUtf8, ConvertsWellFormedUnitsAndRejectsBrokenOnes) {
    // Has to be at least as long as the cap, since its case expects exactly kMaxArgumentUnits
    // letters back: text beyond the cap is dropped, not rejected.
    const std::u16string longAscii(40000, u'a');
    // The emoji takes two units. After cap - 1 letters its first half is the last unit read and
    // its second half falls outside, so the cut leaves a lone surrogate and the result is empty.
    // With cap - 2 letters, as in the next string, both halves fit.
    const std::u16string pairAcrossCut = std::u16string(kMaxArgumentUnits - 1, u'a') + u"\U0001F600";
    const std::u16string pairAtCut = std::u16string(kMaxArgumentUnits - 2, u'a') + u"\U0001F600";
    // Broken input yields an empty string, the same result as an empty argument. In the surrogate
    // pair case the expected literal is split before "b", because b is a hex digit and would
    // otherwise be read as part of the \x80 escape.
    const std::vector<ArgumentCase> cases = {
        {"empty", u"", ""},
        {"ascii", u"--lang=de", "--lang=de"},
        {"latin", u"Z\u00fcrich", "Z\xc3\xbcrich"},
        {"cjk", u"\u6771\u4eac.csv", "\xe6\x9d\xb1\xe4\xba\xac.csv"},
        {"surrogate pair", u"a\U0001F600b", "a\xf0\x9f\x98\x80" "b"},
        {"lone high surrogate at end", std::u16string(u"ab") + char16_t(0xD83D), ""},
        {"high surrogate before a letter", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDE00), ""},
        {"read up to the cap", longAscii, std::string(kMaxArgumentUnits, 'a')},
        {"pair ending exactly at the cap", pairAtCut, std::string(kMaxArgumentUnits - 2, 'a') + "\xf0\x9f\x98\x80"},
        {"pair split by the cap", pairAcrossCut, ""},
    };
    for (const ArgumentCase& c : cases) EXPECT_EQ(argumentToUtf8(c.units), c.utf8) << c.what;
}

TEST(EntryArguments, DropTheProgramAndKeepTheRestInOrder) {
    EXPECT_TRUE(entryArguments({}).empty());
    EXPECT_TRUE(entryArguments({u"C:\\Corvanel\\corvanel_desk.exe"}).empty());
    // The empty argument must survive as an empty text, so that the ones after it keep their
    // positions.
    const std::vector<std::string> texts =
        entryArguments({u"corvanel_desk", u"vendors.csv", u"", u"K\u00f6ln"});
    EXPECT_EQ(texts, (std::vector<std::string>{"vendors.csv", "", "K\xc3\xb6ln"}));

    const EntryArguments arguments(texts);
    ASSERT_EQ(arguments.argc(), 3);
    for (int i = 0; i < arguments.argc(); ++i) EXPECT_EQ(arguments.argv()[i], texts[i]);
    // The entry after the last argument is a null pointer, as C code that walks argv expects. With
    // no arguments, argv itself must still point to an array holding just that null.
    EXPECT_EQ(arguments.argv()[3], nullptr);

    const EntryArguments none({});
    EXPECT_EQ(none.argc(), 0);
    ASSERT_NE(none.argv(), nullptr);
    EXPECT_EQ(none.argv()[0], nullptr);
}

TEST(ReadDeskCommand, OpensTheFirstTwoFilesAndReportsWhatItLeavesOut) {
    using Kind = DeskCommand::Kind;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* what;
        Texts arguments;
        Kind kind;
        Texts files;
        Texts ignored;
    };
    // Only the first "--" ends the options, and it appears in neither list. Options match exactly,
    // including case, so "-help" and "--Help" are ignored rather than treated as requests. A
    // request does not discard files: "a.csv --help" gives the kind help and still lists a.csv.
    const std::vector<Case> cases = {
        {"nothing", {}, Kind::open, {}, {}},
        {"one file", {"/home/a/vendors.csv"}, Kind::open, {"/home/a/vendors.csv"}, {}},
        {"two files", {"vendors.xlsx", "staff.csv"}, Kind::open, {"vendors.xlsx", "staff.csv"}, {}},
        {"a third file", {"a.csv", "b.csv", "c.csv"}, Kind::open, {"a.csv", "b.csv"}, {"c.csv"}},
        {"unknown options", {"--foo", "a.csv", "-x"}, Kind::open, {"a.csv"}, {"--foo", "-x"}},
        {"empty argument", {"", "a.csv"}, Kind::open, {"a.csv"}, {""}},
        {"dash alone is a file", {"-"}, Kind::open, {"-"}, {}},
        {"after --", {"--", "--help", "-b.csv"}, Kind::open, {"--help", "-b.csv"}, {}},
        {"second -- is a file", {"--", "--"}, Kind::open, {"--"}, {}},
        {"help", {"a.csv", "--help"}, Kind::help, {"a.csv"}, {}},
        {"short help", {"-h"}, Kind::help, {}, {}},
        {"version", {"--version"}, Kind::version, {}, {}},
        {"first request wins", {"--version", "--help"}, Kind::version, {}, {}},
        {"help option spelt otherwise", {"-help", "--Help"}, Kind::open, {}, {"-help", "--Help"}},
    };
    for (const Case& c : cases) {
        const DeskCommand command = readDeskCommand(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << c.what;
        EXPECT_EQ(command.files, c.files) << c.what;
        EXPECT_EQ(command.ignored, c.ignored) << c.what;
    }
}

TEST(ProgramName, IsTheLastPartOfThePathWithoutExe) {
    EXPECT_EQ(programName("/usr/bin/corvanel-desktop"), "corvanel-desktop");
    // Backslashes separate parts just as slashes do, and the ending is removed whatever its case.
    EXPECT_EQ(programName("C:\\Program Files\\Corvanel\\corvanel_desk.EXE"), "corvanel_desk");
    EXPECT_EQ(programName("build/corvanel_desk"), "corvanel_desk");
    // Removing the ending here would leave no name, so it stays. A path with an empty last part,
    // such as "dir/", falls back to corvanel_desk instead.
    EXPECT_EQ(programName(".exe"), ".exe");
    EXPECT_EQ(programName("dir/"), "corvanel_desk");
    EXPECT_EQ(programName(""), "corvanel_desk");
    EXPECT_NE(deskUsage("corvanel-desktop").find("Usage: corvanel-desktop [OPTION]..."), std::string::npos);
}

TEST(ScaledWindowRect, TruncatesEveryValueTowardZero) {
    struct Case {
        unsigned dpi;
        WindowRect physical;
    };
    // Each value is scaled by dpi / 96. At 120 the offset 10 becomes 12.5 and is cut to 12, while
    // the width 1280 becomes exactly 1600. At 168 and 72 the offsets 17.5 and 7.5 become 17 and 7,
    // where rounding to nearest would give 18 and 8.
    const Case cases[] = {
        {96, {10, 10, 1280, 720}},   {120, {12, 12, 1600, 900}},   {144, {15, 15, 1920, 1080}},
        {168, {17, 17, 2240, 1260}}, {192, {20, 20, 2560, 1440}}, {72, {7, 7, 960, 540}},
    };
    for (const Case& c : cases) EXPECT_EQ(scaledWindowRect(c.dpi, kMainWindowLogical), c.physical) << c.dpi;
}

TEST(TitleBarDark, DarkExactlyWhenAppsDoNotUseTheLightTheme) {
    // Without a setting there is no decision, which differs from deciding on light. Only 0 means
    // dark; 2 counts as light just as 1 does.
    EXPECT_EQ(titleBarDark(std::nullopt), std::nullopt);
    EXPECT_EQ(titleBarDark(0u), true);
    EXPECT_EQ(titleBarDark(1u), false);
    EXPECT_EQ(titleBarDark(2u), false);
}

}  // namespace
}  // namespace corvanel::host
