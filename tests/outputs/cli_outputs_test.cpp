// The command-line program's --csv and --report: the bytes are exactly the library's, and a failed
// write leaves an existing file as it was.
#include "cli/cli_run.hpp"
#include "outputs/outputs.hpp"
#include "sample_result.hpp"
#include "support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace corvanel {
namespace {

using Outcome = testing::CliOutcome;
using testing::lastLine;
constexpr auto run = testing::runCli;

std::string sampleCsv() { return outputs::csvFromTable(testing::sampleResult().tables.front()); }

// The program reads the real clock; a run across midnight may give either day's report.
bool isSampleReport(const std::string& bytes, const std::string& before, const std::string& after) {
    return bytes == before || bytes == after;
}

TEST(CliOutputs, StandardOutputCarriesExactlyTheLibraryBytes) {
    Outcome csv = run({"audit", "--sample", "--csv", "-"});
    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, sampleCsv());

    const std::string before = outputs::buildReportHtml(testing::sampleResult());
    Outcome report = run({"audit", "--sample", "--report", "-"});
    EXPECT_EQ(report.code, 0) << report.err;
    EXPECT_TRUE(isSampleReport(report.out, before, outputs::buildReportHtml(testing::sampleResult())));
}

// --lang writes the report and the CSV in a language; the JSON stays English for scripts.
TEST(CliOutputs, LangTranslatesTheReportAndTheCsvButNotTheJson) {
    for (const char* code : {"de", "ar"}) {
        const l10n::Language language(code);
        Outcome csv = run({"audit", "--sample", "--csv", "-", "--lang", code});
        EXPECT_EQ(csv.code, 0) << csv.err;
        EXPECT_EQ(csv.out, outputs::csvFromTable(outputs::ResultWording(testing::sampleResult(), language,
                                                                         language.rightToLeft()),
                                                  testing::sampleResult().tables.front()))
            << code;
        auto report = [&] {
            outputs::ReportOptions options;
            options.language = language;
            return outputs::buildReportHtml(testing::sampleResult(), options);
        };
        const std::string before = report();
        Outcome html = run({"audit", "--sample", "--report", "-", "--lang", code});
        EXPECT_EQ(html.code, 0) << html.err;
        EXPECT_TRUE(isSampleReport(html.out, before, report())) << code;
        EXPECT_EQ(run({"audit", "--sample", "--json", "-", "--lang", code}).out,
                  run({"audit", "--sample", "--json", "-"}).out);
    }
    EXPECT_EQ(run({"audit", "--sample", "--csv", "-", "--lang", "en"}).out, sampleCsv());
    for (const char* wrong : {"xx", "DE", ""}) EXPECT_EQ(run({"audit", "--sample", "--lang", wrong}).code, 2) << wrong;
}

TEST(CliOutputs, FilesAreWrittenAlongsideTheReadableSummary) {
    testing::TempDir dir;
    const std::string csvPath = dir.file("issues.csv", "old");
    const std::string reportPath = dir.path("report.html");
    const std::string jsonPath = dir.path("result.json");
    const std::string before = outputs::buildReportHtml(testing::sampleResult());
    Outcome o = run({"audit", "--sample", "--csv", csvPath, "--report", reportPath});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(testing::readFile(csvPath), sampleCsv());
    EXPECT_TRUE(isSampleReport(testing::readFile(reportPath), before,
                               outputs::buildReportHtml(testing::sampleResult())));
    EXPECT_NE(o.out.find("Vendors with issues (4)"), std::string::npos);  // the summary still prints
    EXPECT_EQ(dir.entries(), 2u);                                          // no temporary files left

    // With --json to standard output the CSV goes to its file and nothing else is printed.
    Outcome both = run({"audit", "--sample", "--json", "-", "--csv", jsonPath});
    ASSERT_EQ(both.code, 0) << both.err;
    EXPECT_EQ(both.out, testing::readFixture("sample-audit.json"));
    EXPECT_EQ(testing::readFile(jsonPath), sampleCsv());
}

TEST(CliOutputs, AFailedAuditWritesNothing) {
    testing::TempDir dir;
    const std::string vendors = dir.file("v.csv", "City\nLeeds\n");
    Outcome o = run({"audit", vendors, "--csv", dir.path("out.csv"), "--report", dir.path("out.html")});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(lastLine(o.err).starts_with("corvanel: Choose the vendor name column.")) << o.err;
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(CliOutputs, MissingArgumentIsAUsageError) {
    for (const char* option : {"--csv", "--report"}) EXPECT_EQ(run({"audit", "--sample", option}).code, 2) << option;
}

TEST(CliOutputs, AnUnwritablePlaceFailsWithExitOne) {
    testing::TempDir dir;
    for (const char* option : {"--csv", "--report"}) {
        const std::string target = dir.path("missing-folder/out");
        Outcome o = run({"audit", "--sample", option, target});
        EXPECT_EQ(o.code, 1) << option;
        EXPECT_TRUE(lastLine(o.err).starts_with("corvanel: Could not write " + target + ": ")) << o.err;
    }
    EXPECT_EQ(dir.entries(), 0u);
}

// Caps the size of files this process may write, so a write fails midway (EFBIG) as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(CliOutputs, AWriteThatFailsMidwayLeavesTheExistingFileIntact) {
    testing::TempDir dir;
    const std::string old = "Vendor,Issues,Details\r\nkept,1,x\r\n";
    const std::string csvPath = dir.file("issues.csv", old);
    const std::string reportPath = dir.file("report.html", old);
    for (const auto& [option, target] : {std::pair{"--csv", csvPath}, std::pair{"--report", reportPath}}) {
        Outcome o;
        {
            FileSizeLimit limit(64);  // both outputs of the sample are larger
            o = run({"audit", "--sample", option, target});
        }
        EXPECT_EQ(o.code, 1) << option;
        EXPECT_TRUE(lastLine(o.err).starts_with("corvanel: Could not write " + target + ": write failed")) << o.err;
        EXPECT_EQ(testing::readFile(target), old) << option;
    }
    EXPECT_EQ(dir.entries(), 2u);  // the temporary files were removed
}

// Every output option follows the same rules for what OUT is: a link is followed and kept, a pipe
// gets the bytes directly and stays a pipe.
TEST(CliOutputs, EachOutputFollowsLinksAndFeedsPipes) {
    const std::string json = testing::readFixture("sample-audit.json");
    const std::string csv = sampleCsv();
    struct Case {
        const char* option;
        std::string expected;  // empty: the report, whose date may change at midnight
    } cases[] = {{"--json", json}, {"--csv", csv}, {"--report", ""}};
    for (const auto& c : cases) {
        testing::TempDir dir;
        const std::string target = dir.file("real.out", "old");
        const std::string link = dir.path("link.out");
        std::filesystem::create_symlink("real.out", link);
        const std::string fifo = dir.path("pipe");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        auto received = std::async(std::launch::async, [fifo] { return testing::readFile(fifo); });
        Outcome o = run({"audit", "--sample", c.option, link, "--json" == std::string(c.option) ? "--csv" : "--json", fifo});
        ASSERT_EQ(o.code, 0) << c.option << o.err;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
        const std::string viaLink = testing::readFile(target);
        if (!c.expected.empty()) EXPECT_EQ(viaLink, c.expected) << c.option;
        else EXPECT_TRUE(viaLink.starts_with("<!DOCTYPE html>")) << c.option;
        EXPECT_EQ(received.get(), "--json" == std::string(c.option) ? csv : json) << c.option;
        EXPECT_EQ(dir.entries(), 3u) << c.option;  // no temporary file left
    }
}

// A stream whose every write fails, as standard output does on a full disk.
class BrokenOutput : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliOutputs, AFailedWriteToStandardOutputIsAnError) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"audit", "--sample"}, {"audit", "--sample", "--json", "-"}, {"audit", "--sample", "--csv", "-"}}) {
        BrokenOutput broken;
        std::ostream out(&broken);
        std::ostringstream err;
        EXPECT_EQ(cli::runCli(args, out, err), 1) << args.back();
        EXPECT_EQ(lastLine(err.str()), "corvanel: Could not write to standard output") << args.back();
    }
}

} // namespace
} // namespace corvanel
