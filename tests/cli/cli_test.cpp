/*
 * Checks the command-line program end to end: run() takes an argument list and hands back the exit
 * code with what went to each output stream, and the expectations are set on those. Input files
 * are written into a TempDir made by the test that needs them, so the tests do not depend on each
 * other's files. The two tests of JSON layout and escaping skip the command line, call the text
 * writers directly and take nlohmann's own dump as the measure. The standard input test swaps the
 * process's descriptor 0 for a pipe and must put it back before it goes on.
 */
#include "cli/cli_run.hpp"
#include "json_out.hpp"
#include "temp_dir.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvanel::cli {
namespace {

using Outcome = testing::CliOutcome;
using testing::lastLine;
// A short name of its own is needed because an unqualified runCli in this namespace means
// cli::runCli, which also wants the two output streams.
constexpr auto run = testing::runCli;

using testing::TempDir;

TEST(Cli, SampleAuditJsonIsTheReferenceOutput) {
    Outcome o = run({"audit", "--sample", "--json", "-"});
    EXPECT_EQ(o.code, 0) << o.err;
    // The comparison is of whole text, so a change in spacing, key order or the final newline
    // fails as surely as a changed value.
    EXPECT_EQ(o.out, testing::readFixture("sample-audit.json"));
}

TEST(Cli, JsonTextHasTheStandardPrettyLayout) {
    // Empty containers, nulls, escapes and ill-formed bytes, laid out as nlohmann's dump(2) would.
    AuditResult r;
    r.summary = "quote \" tab \t bad \xFF";
    r.findings.push_back({Severity::low, "t", "d", std::nullopt});
    r.tables.push_back({"Empty", {}, {}, {}});
    r.tables.push_back({"One", {"A"}, {{"x"}}, {std::nullopt}});
    // Several megabytes: the text is handed out in pieces, whose seams must not show.
    IssueTable big{"Big", {"Vendor", "Details"}, {}, {}};
    for (int k = 0; k < 30'000; ++k) {
        // Lengths run from 40 to 46 and the repeated character cycles through a, b, a quote and a
        // newline. Row 2 holds 42 quotes, for example, which take 84 characters once escaped, so
        // row sizes keep shifting against the pieces.
        big.rows.push_back({"V-" + std::to_string(k), std::string(40 + k % 7, "ab\"\n"[k % 4])});
        big.rowSeverities.push_back(Severity::high);
    }
    r.tables.push_back(std::move(big));
    ColumnChoices choices;
    const std::string text = auditJsonText(choices, r);
    // Parsing throws on ill-formed UTF-8, so the \xFF in the summary must already have been
    // replaced. ordered_json keeps the keys as they were read, which lets the second dump show up
    // a difference in layout.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
    const auto table = testing::table("h\n\"a\"\"b\"");
    const std::string tableText = tableJsonText(*table);
    EXPECT_EQ(nlohmann::ordered_json::parse(tableText).dump(2) + "\n", tableText);
}

TEST(Cli, JsonStringsAreEscapedAsDumpEscapesThem) {
    // Every control character, the edges of each UTF-8 sequence length, and ill-formed input
    // (overlong, surrogate, beyond U+10FFFF, cut short, stray continuation) inside and at the end.
    std::vector<std::string> cells = {
        "plain", "", "\x7F", "q\"b\\s/", "caf\xC3\xA9 \xE2\x89\x88 \xF0\x9F\x98\x80", "\xC2\x80\xDF\xBF",
        "\xE0\xA0\x80\xEF\xBF\xBF\xED\x9F\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF",
        "\xED\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "a\xE2\x89", "\xE2\x89 x",
        "\x80 lone", "ok \xFF end", "\xC3", "long plain text, then\x01 a \"quote\" and a back\\slash\x1F then \xC3\xA9\x7F end"};
    // The string is built from a count and a character because a literal would end at the NUL when
    // c is 0.
    for (int c = 0; c < 0x20; ++c) cells.push_back("<" + std::string(1, static_cast<char>(c)) + ">");
    for (const auto& cell : cells) {
        AuditResult r;
        r.summary = cell;
        // Keys must be listed here in the order the writer emits them; plain json would sort them
        // and put findings before metrics.
        const nlohmann::ordered_json expected = {
            {"columnChoices", nlohmann::ordered_json::object()},
            {"result",
             {{"metrics", nlohmann::ordered_json::array()},
              {"summary", cell},
              {"findings", nlohmann::ordered_json::array()},
              {"tables", nlohmann::ordered_json::array()}}}};
        // With ensure_ascii false, valid multi-byte text stays as it is. The replace handler puts
        // U+FFFD for ill-formed bytes, where the default strict one would throw.
        EXPECT_EQ(auditJsonText({}, r), expected.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")
            << ::testing::PrintToString(cell);
    }
}

TEST(Cli, ReadGivesTheTableAsJson) {
    TempDir dir;
    // One small file covers a byte order mark, semicolons as separators, a quoted cell that
    // contains the separator, and a blank last line that must not become a row.
    const std::string file = dir.file("v.csv", "\xEF\xBB\xBFName;Tax\n\"A;1\";x\n\n");
    Outcome o = run({"read", file, "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["fileName"], "v.csv");
    EXPECT_TRUE(j["sheetName"].is_null());
    EXPECT_EQ(j["columns"], nlohmann::json({"name", "tax"}));
    // Both arrays are spelled out because nlohmann reads a braced list of pairs that start with a
    // string as an object: {{"A;1", "x"}} would become {"A;1": "x"}.
    EXPECT_EQ(j["rows"], nlohmann::json::array({nlohmann::json::array({"A;1", "x"})}));
}

TEST(Cli, FailuresEndWithTheExactMessageAndExitCodes) {
    TempDir dir;
    const std::string empty = dir.file("e.csv", "");
    const std::string noName = dir.file("n.csv", "City\nLeeds");
    // The name column is found here without help, so requiring name, tax and bank reports only tax
    // and bank as not mapped.
    const std::string vendors = dir.file("v.csv", "Name,City\nAcme,Leeds");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string lastErrLine;
    } cases[] = {
        {{"read", empty}, 1, "corvanel: " + empty + ": The file is empty."},
        {{"audit", noName}, 1,
         "corvanel: Choose the vendor name column. Columns in vendors " + noName + ": city (City); use --column name=KEY."},
        {{"audit", vendors, "--staff", empty}, 1, "corvanel: staff " + empty + ": The file is empty."},
        {{"audit", empty, "--staff", vendors}, 1, "corvanel: vendors " + empty + ": The file is empty."},
        {{"audit", vendors, "--column", "name="}, 1,
         "corvanel: Choose the vendor name column. Columns in vendors " + vendors + ": name (Name), city (City); use --column name=KEY."},
        {{"read", dir.path("missing.csv")}, 1, "corvanel: " + dir.path("missing.csv") + ": No such file or directory"},
        {{"read", dir.path("")}, 1, "corvanel: " + dir.path("") + ": Is a directory"},
        {{"audit", vendors, "--require", "name,tax,bank"}, 1, "corvanel: vendors " + vendors + ": required fields not mapped: tax, bank"},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(lastLine(o.err), c.lastErrLine);
    }
    // Wrong usage ends with 2, whereas the cases above, whose arguments are well formed but whose
    // input cannot be used, end with 1.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"audit"}, {"audit", vendors, "--sample"}, {"audit", "--sample", "--column", "colour=x"},
             {"bogus"}, {"read"}}) {
        EXPECT_EQ(run(args).code, 2) << (args.empty() ? "(none)" : args[0]);
    }
    EXPECT_EQ(run({"--version"}).code, 0);
    EXPECT_NE(run({"--help"}).out.find("audit"), std::string::npos);
}

TEST(Cli, ColumnOptionOverridesTheAutomaticChoice) {
    TempDir dir;
    // The names differ and only the aliases match, so the duplicate finding below can come only
    // from the overridden column.
    const std::string vendors = dir.file("v.csv", "Name,Alias\nAcme,Same\nOther,Same");
    Outcome o = run({"audit", vendors, "--column", "name=alias", "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["columnChoices"]["name"], "alias");
    EXPECT_EQ(j["result"]["findings"][0]["title"], "Possible duplicate vendor");
}

TEST(Cli, JsonFileIsWrittenAndReplacedWhole) {
    TempDir dir;
    // The target exists beforehand, so the run has to replace a file, and any leftover of the old
    // text would break the comparison.
    const std::string target = dir.file("out.json", "old content");
    ASSERT_EQ(run({"audit", "--sample", "--json", target}).code, 0);
    std::ifstream in(target);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), testing::readFixture("sample-audit.json"));
    // No temporary files are left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// "-" reads standard input, for read and for the vendor file of audit, named "stdin" where a name shows.
TEST(Cli, DashReadsStandardInput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string expectedOut;  // a part of what is printed
    } cases[] = {
        {{"read", "-"}, "Name,Tax\nAcme,1\n", "stdin: 1 rows, 2 columns"},
        {{"audit", "-", "--json", "-"}, "Name,Tax ID\nAcme,1\nAcme Ltd,1\n", "1 Acme ≈ 1 Acme Ltd"},
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Writing before anything reads works only while the input fits in the pipe's buffer; a
        // much larger case would block here. The write end is then closed so that the reader meets
        // end of file instead of waiting for more.
        ASSERT_EQ(::write(ends[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
        ::close(ends[1]);
        // The program runs inside the test process, so the real standard input is kept here and
        // restored right after the run, before the expectations.
        const int saved = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        Outcome o = run(c.args);
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.out.find(c.expectedOut), std::string::npos) << o.out;
    }
}

} // namespace
} // namespace corvanel::cli
