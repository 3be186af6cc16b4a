#include "cli/cli_run.hpp"
#include "json_out.hpp"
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
constexpr auto run = testing::runCli;

class TempDir {
public:
    TempDir() : path_(std::filesystem::temp_directory_path() / ("corvanel-cli-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name, const std::string& content) const {
        auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

TEST(Cli, SampleAuditJsonIsTheReferenceOutput) {
    Outcome o = run({"audit", "--sample", "--json", "-"});
    EXPECT_EQ(o.code, 0) << o.err;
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
        big.rows.push_back({"V-" + std::to_string(k), std::string(40 + k % 7, "ab\"\n"[k % 4])});
        big.rowSeverities.push_back(Severity::high);
    }
    r.tables.push_back(std::move(big));
    ColumnChoices choices;
    const std::string text = auditJsonText(choices, r);
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
    const auto table = testing::table("h\n\"a\"\"b\"");
    const std::string tableText = tableJsonText(*table);
    EXPECT_EQ(nlohmann::ordered_json::parse(tableText).dump(2) + "\n", tableText);
}

TEST(Cli, ReadGivesTheTableAsJson) {
    TempDir dir;
    const std::string file = dir.file("v.csv", "\xEF\xBB\xBFName;Tax\n\"A;1\";x\n\n");
    Outcome o = run({"read", file, "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["fileName"], "v.csv");
    EXPECT_TRUE(j["sheetName"].is_null());
    EXPECT_EQ(j["columns"], nlohmann::json({"name", "tax"}));
    EXPECT_EQ(j["rows"], nlohmann::json::array({nlohmann::json::array({"A;1", "x"})}));
}

TEST(Cli, FailuresEndWithTheExactMessageAndExitCodes) {
    TempDir dir;
    const std::string empty = dir.file("e.csv", "");
    const std::string noName = dir.file("n.csv", "City\nLeeds");
    const std::string vendors = dir.file("v.csv", "Name,City\nAcme,Leeds");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string lastErrLine;
    } cases[] = {
        {{"read", empty}, 1, "The file is empty."},
        {{"audit", noName}, 1, "Choose the vendor name column."},
        {{"audit", vendors, "--staff", empty}, 1, "The file is empty."},
        {{"audit", vendors, "--column", "name="}, 1, "Choose the vendor name column."},
        {{"read", dir.path("missing.csv")}, 1, "Could not open " + dir.path("missing.csv") + "."},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(lastLine(o.err), c.lastErrLine);
    }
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
    const std::string vendors = dir.file("v.csv", "Name,Alias\nAcme,Same\nOther,Same");
    Outcome o = run({"audit", vendors, "--column", "name=alias", "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["columnChoices"]["name"], "alias");
    EXPECT_EQ(j["result"]["findings"][0]["title"], "Possible duplicate vendor");
}

TEST(Cli, JsonFileIsWrittenAndReplacedWhole) {
    TempDir dir;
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

} // namespace
} // namespace corvanel::cli
