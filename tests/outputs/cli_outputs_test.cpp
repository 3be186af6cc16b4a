// The command-line program's --csv and --report: the bytes are exactly the library's, and a failed
// write leaves an existing file as it was.
#include "cli/cli_run.hpp"
#include "outputs/outputs.hpp"
#include "sample_result.hpp"
#include "support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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
    EXPECT_EQ(lastLine(o.err), "Choose the vendor name column.");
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
        EXPECT_TRUE(lastLine(o.err).starts_with("Could not write " + target + ": ")) << o.err;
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
        EXPECT_TRUE(lastLine(o.err).starts_with("Could not write " + target + ": write failed")) << o.err;
        EXPECT_EQ(testing::readFile(target), old) << option;
    }
    EXPECT_EQ(dir.entries(), 2u);  // the temporary files were removed
}

} // namespace
} // namespace corvanel
