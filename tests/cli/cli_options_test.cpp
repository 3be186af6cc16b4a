// The command line as a nightly job meets it: a mapping that cannot silently point at nothing,
// one-line errors with a way out, outputs that cannot overwrite the inputs, completion scripts.
#include "cli/cli_run.hpp"
#include "audit/texts.hpp"
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"
#include "workspace/workspace_api.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace corvanel::cli {
namespace {

using Outcome = testing::CliOutcome;
using testing::lastLine;
using testing::TempDir;
constexpr auto run = testing::runCli;

// Two vendors with German headers. Name and IBAN are mapped automatically while USt-IdNr is not,
// so the tests can tell an explicit choice from an automatic one. The keys are the headers in
// lower case without punctuation, such as ustidnr.
const char* kVendors = "Name,Kreditor,USt-IdNr,IBAN\nAcme GmbH,K1,DE1,X\nBeta AG,K2,DE1,Y\n";

TEST(CliColumns, AColumnIsNamedByKeyOrExactHeaderElseTheRunStops) {
    TempDir dir;
    const std::string vendors = dir.file("v.csv", kVendors);
    struct Case {
        std::string assignment;
        // The tests read this as the key expected in the JSON: "" for a field left unmapped on
        // purpose, and "!" for an assignment that must be refused.
        std::string mapped;  // the key chosen, or "" when the run must stop with a usage error
    } cases[] = {
        {"tax=ustidnr", "ustidnr"},   // the key
        {"tax=USt-IdNr", "ustidnr"},  // the header text
        {"name=Name", "name"},
        {"tax=", ""},                  // unmapped on purpose: runs, tax empty
        {"tax=tax_id", "!"},           // neither: usage error
        {"name=name ", "!"},
        {"name=NAME", "!"},            // case matters
    };
    for (const auto& c : cases) {
        // With "--json -" the result goes to standard output, so it can be parsed from there while
        // messages go to standard error.
        Outcome o = run({"audit", vendors, "--column", c.assignment, "--json", "-"});
        if (c.mapped == "!") {
            EXPECT_EQ(o.code, 2) << c.assignment;
            // The refusal lists each column as key and header, which are the two spellings
            // accepted. "name=NAME" and "name=name " with its trailing space match neither.
            EXPECT_NE(o.err.find("its columns are name (Name), kreditor (Kreditor), ustidnr (USt-IdNr), "
                                 "iban (IBAN)"),
                      std::string::npos)
                << o.err;
            EXPECT_TRUE(o.out.empty());
            continue;
        }
        // An ASSERT, because parsing the output of a failed run would only throw and hide the
        // message.
        ASSERT_EQ(o.code, 0) << c.assignment << o.err;
        // The field is the part before the equals sign, so "tax=USt-IdNr" is looked up under
        // "tax", where its key and not its header must stand.
        const auto field = c.assignment.substr(0, c.assignment.find('='));
        EXPECT_EQ(nlohmann::json::parse(o.out)["columnChoices"][field], c.mapped) << c.assignment;
    }
}

TEST(CliColumns, TheEffectiveMappingIsToldUnlessQuiet) {
    TempDir dir;
    const std::string vendors = dir.file("v.csv", kVendors);
    Outcome o = run({"audit", vendors, "--column", "id=Kreditor", "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The whole of standard error is compared: one line with all fields in a fixed order, the
    // unmapped ones included, and the header text instead of the key.
    EXPECT_EQ(o.err,
              "name <- Name, id <- Kreditor, tax: not mapped, bank <- IBAN, address: not mapped, "
              "phone: not mapped, email: not mapped\n");
    Outcome quiet = run({"audit", vendors, "--quiet", "--json", "-"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
    // Tax is not mapped automatically in this file, so the requirement is met only because
    // --column supplies it. A field name that does not exist is a usage error, exit 2, as the last
    // line of the test shows.
    Outcome required = run({"audit", vendors, "--quiet", "--require", "name,tax", "--column", "tax=USt-IdNr"});
    EXPECT_EQ(required.code, 0) << required.err;
    EXPECT_EQ(run({"audit", vendors, "--require", "colour"}).code, 2);
}

// For scheduled checks: exit 3 while flagged vendors at or above the threshold remain, after every
// output has been written.
TEST(CliAudit, FailOnExitsThreeWhileFlaggedVendorsRemain) {
    TempDir dir;
    // Acme's personal address is the single issue, and alone it makes a low row. The threshold low
    // therefore fails the check, while medium and high let it pass; "urgent" is no severity and
    // gives the usage error 2 instead of 3.
    const std::string lowOnly = dir.file("low.csv", "Name,Email\nAcme,a@gmail.com\nBeta,b@beta.com\n");  // one personal domain
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"audit", "--sample", "--fail-on", "high"}, 3},
        {{"audit", lowOnly, "--fail-on", "low"}, 3},
        {{"audit", lowOnly, "--fail-on", "medium"}, 0},
        {{"audit", lowOnly, "--fail-on", "high"}, 0},
        {{"audit", lowOnly, "--fail-on", "urgent"}, 2},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args[1] << " " << c.args.back() << o.err;
    }
    const std::string json = dir.path("out.json");
    // Exit 3 must not cost the caller the output: the JSON file has to be complete and equal to
    // the reference byte for byte.
    EXPECT_EQ(run({"audit", "--sample", "--quiet", "--fail-on", "high", "--json", json}).code, 3);
    EXPECT_EQ(testing::readFile(json), testing::readFile(std::string(CORVANEL_FIXTURES) + "/sample-audit.json"));
}

TEST(CliUsage, SlipsGetOneLineWithASuggestionAndTheUsage) {
    // Pairs a mistyped command line with the exact first line of standard error. "--xyzzy"
    // resembles no option, so it gets no suggestion instead of a far-fetched one.
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"audit", "--sample", "--jsn", "x"}, "corvanel: unknown option --jsn (did you mean --json?)"},
        {{"audti", "--sample"}, "corvanel: unknown command audti (did you mean audit?)"},
        {{"-V"}, "corvanel: unknown option -V (did you mean --version?)"},
        {{"audit", "--sample", "--colum", "name=x"}, "corvanel: unknown option --colum (did you mean --column?)"},
        {{"read", "--xyzzy"}, "corvanel: unknown option --xyzzy"},
        {{}, "corvanel: a command is required: read, audit, reviews or completion"},
        {{"audit"}, "corvanel: audit needs VENDORS or --sample"},
        {{"audit", "v.csv", "--sample"}, "corvanel: give VENDORS or --sample, not both"},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        // Exit code 2 marks a wrong command line, unlike 1 for an input that cannot be read.
        // "v.csv" is not created by this test, since the conflict with --sample is to be reported
        // from the arguments alone.
        EXPECT_EQ(o.code, 2) << c.firstLine;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.firstLine);
        // Three line ends mean the error, a short usage and the pointer to the help, nothing more.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 3) << o.err;  // no whole help
        EXPECT_TRUE(lastLine(o.err).starts_with("See 'corvanel")) << o.err;
    }
}

TEST(CliUsage, SlipsInValuesAndInputsGetAHint) {
    TempDir dir;
    // Only part of the first line is given, because the tests are about the hint and not the whole
    // wording. Case and region are what separates these values from valid ones: "de_DE" leads to
    // de and "HIGH" to high.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"audit", "--sample", "--lang", "DE"}, "(did you mean de?)"},
        {{"audit", "--sample", "--lang", "de_DE"}, "(did you mean de?)"},
        {{"audit", "--sample", "--fail-on", "HIGH"}, "--fail-on HIGH is not one of high, medium, low (did you mean high?)"},
        {{"audit", "--sample", "--format", "NDJSON"}, "(did you mean ndjson?)"},
        {{"audit", "-", "--staff", "-"}, "VENDORS and --staff cannot both be standard input"},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.code, 2) << c.message;
        EXPECT_NE(o.err.substr(0, o.err.find('\n')).find(c.message), std::string::npos) << o.err;
    }

    // UTF-16LE without a byte-order mark is read as such, not as NUL-separated garbage.
    std::string utf16;
    // Every character here is ASCII, so adding a zero byte after it gives its little-endian UTF-16
    // form. The braces build a string of two characters; parentheses would be read as a count and
    // a fill character.
    for (char c : std::string("Name,Email\nAcme,a@gmail.com\nBeta,b@beta.com\n")) utf16 += std::string{c, '\0'};
    Outcome wide = run({"audit", dir.file("wide.csv", utf16), "--json", "-", "--no-progress", "--fail-on", "low"});
    EXPECT_EQ(wide.code, 3) << wide.err;  // the personal e-mail domain is seen
    // The mapping line shows that the headers were decoded too; with the zero bytes left in, Name
    // and Email would not have been recognised.
    EXPECT_EQ(wide.err.substr(0, wide.err.find('\n')),
              "name <- Name, id: not mapped, tax: not mapped, bank: not mapped, address: not mapped, phone: not mapped, "
              "email <- Email");

    // A pipe-separated file read as one column gets a hint.
    Outcome piped = run({"audit", dir.file("piped.csv", "Name|IBAN\nAcme|X\nBeta|X\n"), "--no-progress"});
    // The header "Name|IBAN" becomes a single column when split at commas, and the hint must name
    // the separator that would split it.
    EXPECT_NE(piped.err.find("use --delimiter '|'"), std::string::npos) << piped.err;

    // The sample with another staff file names only that file.
    const std::string staff = dir.file("staff.csv", "employee,phone\nEva,+49 30 1\n");
    Outcome sample = run({"audit", "--sample", "--staff", staff, "--format", "ndjson", "--json", "-", "--quiet"});
    ASSERT_EQ(sample.code, 0) << sample.err;
    // In NDJSON each line is a JSON value of its own, and the first one carries the inputs, so
    // only the text up to the first line end is parsed.
    const auto inputs = nlohmann::json::parse(sample.out.substr(0, sample.out.find('\n')))["inputs"];
    // The built-in vendors and the given staff file are both listed, vendors first; the size is
    // asserted before the second entry is read.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1]["role"], "staff");
    EXPECT_EQ(inputs[1]["file"], staff);
}

TEST(CliAudit, TheSummaryCountsFindingsPerKindAndShowsTheFirstFew) {
    TempDir dir;
    // 12 pairs of vendors, each pair on its own bank account: 12 shared-bank findings.
    std::string csv = "id,name,bankaccount\n";
    const char* names[] = {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Ginkgo", "Hazel", "Iris", "Juniper", "Kauri", "Larch"};
    // Makes V0 to V23 by k * 2 + v, two per account. Keys such as ACCT0 have five characters and
    // so are long enough to group.
    for (int k = 0; k < 12; ++k)
        for (int v = 0; v < 2; ++v)
            csv += "V" + std::to_string(k * 2 + v) + "," + names[k] + (v ? " Ventures" : " Mining") + ",ACCT" + std::to_string(k) + "\n";
    Outcome o = run({"audit", dir.file("v.csv", csv), "--quiet"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("  shared-bank (12)\n"), std::string::npos) << o.out;
    // Of the 12 findings 5 are printed, which leaves 7 for the closing line.
    EXPECT_NE(o.out.find("    ... 7 more (use --json or --report)\n"), std::string::npos) << o.out;
    // The limit keeps the console text short even though 24 vendors are flagged.
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n') < 60, true) << o.out;
}

TEST(CliUsage, OutputsMayNotOverwriteInputsOrShareStandardOutput) {
    TempDir dir;
    const std::string vendors = dir.file("v.csv", kVendors);
    // The link target is relative to the link's own folder, so alias.csv leads to the vendor file
    // under another name. Comparing the path texts would miss it; the refusal has to look at the
    // file behind them.
    std::filesystem::create_symlink("v.csv", dir.path("alias.csv"));
    // The first three and the last would replace an input with an output, including a staff file
    // by a report. The fourth would mix JSON and CSV in one stream.
    const std::vector<std::vector<std::string>> refused = {
        {"audit", vendors, "--json", vendors},
        {"audit", vendors, "--csv", dir.path("alias.csv")},
        {"audit", "--sample", "--staff", vendors, "--report", vendors},
        {"audit", "--sample", "--json", "-", "--csv", "-"},
        {"read", vendors, "--json", vendors},
    };
    for (const auto& args : refused) {
        Outcome o = run(args);
        EXPECT_EQ(o.code, 2) << args[2] << " " << args.back();
        EXPECT_TRUE(o.out.empty());
    }
    // The refusal must come before anything is opened for writing: the input keeps its content,
    // and the folder holds just the file and its link, with no partial output left behind.
    EXPECT_EQ(testing::readFile(vendors), kVendors);
    EXPECT_EQ(dir.entries(), 2u);
}

TEST(CliRead, ShowsTheFirstRowsLinedUpUnderTheirHeaders) {
    TempDir dir;
    // Has a two-byte letter in a name and a line break inside a quoted cell, the two things that
    // would push the columns out of line.
    const std::string file = dir.file("v.csv", "Name,City\nÄrzte eG,Köln\nB,\"Long\nline\"\n");
    Outcome o = run({"read", file});
    ASSERT_EQ(o.code, 0) << o.err;
    // Widths count characters, not bytes: "Ärzte eG" has 8 characters but 9 bytes in UTF-8, and
    // its column is 8 wide. The line break in the last cell is shown as a space so that a record
    // stays on one line.
    EXPECT_EQ(o.out,
              "v.csv: 2 rows, 2 columns\n"
              "Columns: name (Name), city (City)\n\n"
              "Name      City\n"
              "--------  ---------\n"
              "Ärzte eG  Köln\n"
              "B         Long line\n");
}

TEST(CliInput, DelimiterSheetAndEncodingReachTheFileAndTheVendorsOnly) {
    TempDir dir;
    // The byte 0x96 is an en dash in cp1252 but a control character in latin1, and alone it is not
    // valid UTF-8, so the decoded cell tells which encoding was used.
    const std::string piped = dir.file("v.txt", "Name|IBAN\nAcme \x96 Nord|X1\nBeta|X1\n");
    const std::string book = std::string(CORVANEL_FIXTURES) + "/xlsx/openpyxl-basic.xlsx";

    Outcome read = run({"read", piped, "--delimiter", "|", "--json", "-"});
    ASSERT_EQ(read.code, 0) << read.err;
    const auto table = nlohmann::json::parse(read.out);
    EXPECT_EQ(table["headers"], nlohmann::json({"Name", "IBAN"}));
    EXPECT_EQ(table["rows"][0][0], "Acme \u2013 Nord");
    // Also covers the form with the value attached by an equals sign. An explicit encoding must
    // win over the detected one.
    Outcome latin1 = run({"read", piped, "--delimiter=|", "--encoding", "latin1", "--json", "-"});
    ASSERT_EQ(latin1.code, 0) << latin1.err;
    EXPECT_EQ(nlohmann::json::parse(latin1.out)["rows"][0][0], "Acme \u0096 Nord");

    // The options concern the vendor file: a workbook as the staff file is read from its first sheet.
    Outcome audit = run({"audit", piped, "--delimiter", "|", "--sheet", "Nope", "--staff", book, "--quiet", "--json", "-"});
    ASSERT_EQ(audit.code, 0) << audit.err;
    // The IBAN column can be mapped only if the vendor file was split at the pipe.
    EXPECT_EQ(nlohmann::json::parse(audit.out)["columnChoices"]["bank"], "iban");

    // The same sheet name given for a workbook of vendors does fail. It is exit 1, because the
    // command line is well formed and the trouble lies in the file; the message names the role,
    // the path and the sheets to choose from.
    Outcome sheet = run({"audit", book, "--sheet", "Nope", "--quiet"});
    EXPECT_EQ(sheet.code, 1);
    EXPECT_EQ(lastLine(sheet.err),
              "corvanel: vendors " + book + ": The workbook has no sheet \"Nope\". Its sheets: \"Vendors\", \"Second\".");
    Outcome second = run({"read", book, "--sheet", "2"});  // one row only: the second sheet was read
    EXPECT_EQ(lastLine(second.err), "corvanel: " + book + ": The file needs a header row and at least one data row.");

    // Each value is refused from the command line alone, with exit 2. The message repeats the
    // value as given, and "utf8" is close enough to a valid name to get a suggestion.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"read", piped, "--delimiter", "ab"},
         "corvanel: --delimiter takes one ASCII character other than a double quote or a line end (or tab), not \"ab\""},
        {{"audit", piped, "--delimiter", "\""},
         "corvanel: --delimiter takes one ASCII character other than a double quote or a line end (or tab), not \"\"\""},
        {{"audit", piped, "--encoding", "utf8"},
         "corvanel: --encoding takes utf-8, utf-16, latin1 or cp1252, not \"utf8\" (did you mean utf-8?)"},
    };
    for (const auto& [args, firstLine] : refused) {
        Outcome o = run(args);
        EXPECT_EQ(o.code, 2) << firstLine;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), firstLine);
        EXPECT_TRUE(o.out.empty());
    }
}

TEST(CliCompletion, ScriptsComeFromTheOptionsAndParse) {
    for (const std::string shell : {"bash", "zsh"}) {
        Outcome o = run({"completion", shell});
        ASSERT_EQ(o.code, 0) << o.err;
        for (const char* word : {"audit", "read", "--json", "--column", "--staff", "--no-progress", "--require"})
            EXPECT_NE(o.out.find(word), std::string::npos) << shell << " " << word;
        TempDir dir;
        const std::string script = dir.file("c." + shell, o.out);
        // Bash is expected wherever the tests run, while zsh may be absent; then its script is
        // still checked for its words but not parsed.
        const bool haveShell = shell == "bash" || std::filesystem::exists("/usr/bin/zsh") || std::filesystem::exists("/bin/zsh");
        if (haveShell) {
            // "-n" makes the shell read the script without executing it, so this finds syntax
            // errors only. What bash does with the script is tried out below.
            EXPECT_EQ(std::system((shell + " -n " + script).c_str()), 0) << o.out;
        }
    }
    // What bash offers after "corvanel audit --js".
    TempDir dir;
    const std::string script = dir.file("c.bash", run({"completion", "bash"}).out);
    const std::string probe = dir.path("probe.sh");
    // Imitates the shell at the Tab key: COMP_WORDS holds the words typed, COMP_CWORD the index of
    // the one being completed, and the function leaves its offers in COMPREPLY, written out one
    // per line. The stream is a temporary, so the file is closed at the end of the statement and
    // complete before bash reads it.
    std::ofstream(probe) << "source " << script << "\nCOMP_WORDS=(corvanel audit --js); COMP_CWORD=2; _corvanel\n"
                         << "printf '%s\\n' \"${COMPREPLY[@]}\" > " << dir.path("offered") << "\n";
    ASSERT_EQ(std::system(("bash " + probe).c_str()), 0);
    // Equality, not a search: --json must be the only offer for "--js".
    EXPECT_EQ(testing::readFile(dir.path("offered")), "--json\n");
    // Option values come from their lists, not from file names.
    std::ofstream(probe) << "source " << script << "\nCOMP_WORDS=(corvanel audit --fail-on m); COMP_CWORD=3; _corvanel\n"
                         << "printf '%s\\n' \"${COMPREPLY[@]}\" > " << dir.path("offered") << "\n";
    ASSERT_EQ(std::system(("bash " + probe).c_str()), 0);
    EXPECT_EQ(testing::readFile(dir.path("offered")), "medium\n");
    // The zsh script carries the value list in its own notation, so it is checked by text and not
    // by running it.
    EXPECT_NE(run({"completion", "zsh"}).out.find("'--format:value:(json ndjson)'"), std::string::npos);
    EXPECT_EQ(run({"completion", "fish"}).code, 2);
}

TEST(CliReviews, ExportsEveryChangeMarkingTheOneInForce) {
    TempDir dir;
    const std::string path = dir.path("reviews.sqlite");
    {
        // The inner block closes the store before the command opens the same file.
        review::DecisionStore store(path);
        store.record({{{"V-1", "shared-tax", ""}, 7, review::Status::confirmed, "same owner, \"ACME\"", "ana", 0}});
        // Same vendor, issue and fingerprint as before but one day later, as 86,400,000 ms are 24
        // hours. It replaces the first decision without erasing it from the history.
        store.record({{{"V-1", "shared-tax", ""}, 7, review::Status::notAnIssue, "=group company", "ben", 86'400'000}});
    }
    Outcome o = run({"reviews", path, "--csv", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    // Quotes inside a cell are doubled. The note that starts with "=" gets an apostrophe in front,
    // so that a spreadsheet shows it as text instead of evaluating a formula. Only the later
    // change is marked as in force.
    EXPECT_EQ(o.out,
              "Vendor,Issue,Subject,Status,Note,Reviewer,Time,In force\r\n"
              "V-1,shared-tax,,confirmed,\"same owner, \"\"ACME\"\"\",ana,1970-01-01T00:00:00Z,\r\n"
              "V-1,shared-tax,,not an issue,'=group company,ben,1970-01-02T00:00:00Z,yes\r\n");
    // A mistyped name is an error, and no empty review file appears in its place.
    Outcome missing = run({"reviews", dir.path("typo.sqlite"), "--csv", "-"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(lastLine(missing.err), "corvanel: reviews " + dir.path("typo.sqlite") + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(dir.path("typo.sqlite")));
}

// Decisions apply to the issues whose facts they were made on; a vendor whose issues are all
// dismissed no longer fails a scheduled check.
TEST(CliReviews, AuditAppliesTheDecisionsOfAReviewFile) {
    // Runs the sample inside the test to learn its issues and facts, from which matching decisions
    // can be made. The synchronous runner has the result ready when run() returns, and the parts
    // below are a reference into the workspace, which must therefore stay alive.
    AuditWorkspace workspace(toolDescriptor(), std::make_shared<SyncJobRunner>());
    workspace.loadSample();
    workspace.run();
    const AuditParts& parts = workspace.result()->parts;
    ASSERT_GE(parts.rows.size(), 2u);
    TempDir dir;
    const std::string path = dir.path("reviews.sqlite");
    // The vendors behind the first two rows of the issue table, given as row numbers in the vendor
    // table, which is also how the issues refer to them.
    const uint32_t first = parts.rows[0].row, second = parts.rows[1].row;
    {
        review::DecisionStore store(path);
        std::vector<review::Decision> decisions;
        // Dismisses each issue of the two vendors, in both cases as "not an issue"; only the
        // fingerprint differs. The first vendor gets that of its present facts, the second a fixed
        // 1 that does not fit them.
        for (const IssuePart& issue : parts.issues) {
            const audit::IssueFacts f = audit::issueFacts(parts, issue);
            if (issue.row != first && issue.row != second) continue;
            // The second vendor's decisions were made on other facts.
            const uint64_t fp = issue.row == first ? review::fingerprintOf({f.facts[0], f.facts[1]}) : 1;
            // Vendor, kind and subject together say which issue a decision belongs to; the subject
            // separates several issues of one kind, such as look-alikes with different vendors.
            decisions.push_back({{std::string(f.vendor), std::string(f.kind), std::string(f.subject)}, fp,
                                 review::Status::notAnIssue, "", "ana", 0});
        }
        store.record(decisions);
    }
    Outcome o = run({"audit", "--sample", "--quiet", "--reviews", path, "--json", "-"});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto reviews = nlohmann::json::parse(o.out)["reviews"];
    // The reviews follow the issue table with one entry per row, so entries 0 and 1 are the two
    // vendors decided on above.
    ASSERT_EQ(reviews.size(), parts.rows.size());
    for (const auto& issue : reviews[0]["issues"]) {
        EXPECT_EQ(issue["status"], "not an issue");
        EXPECT_EQ(issue["changedSinceReview"], false);
    }
    for (const auto& issue : reviews[1]["issues"]) {
        // A decision made on other facts does not dismiss anything: the issue is open again and
        // marked as changed.
        EXPECT_EQ(issue["status"], "open");
        EXPECT_EQ(issue["changedSinceReview"], true);
    }
    // A vendor nobody has decided on is not reported as changed; the mark needs an earlier
    // decision.
    EXPECT_EQ(reviews[2]["issues"][0]["changedSinceReview"], false);
    // Without the option the JSON is the reference output.
    EXPECT_EQ(run({"audit", "--sample", "--quiet", "--json", "-"}).out, testing::readFile(std::string(CORVANEL_FIXTURES) + "/sample-audit.json"));

    Outcome failOn = run({"audit", "--sample", "--quiet", "--reviews", path, "--fail-on", "low"});
    EXPECT_EQ(failOn.code, 3);
    // Every listed vendor is at least low, so all of them count except the first, whose issues are
    // all dismissed. The second still counts because its decisions no longer fit the facts.
    EXPECT_EQ(lastLine(failOn.err), "corvanel: " + std::to_string(parts.rows.size() - 1) + " vendors flagged at or above low");
    EXPECT_EQ(run({"audit", "--sample", "--reviews", dir.path("typo.sqlite")}).code, 1);

    // The report gains a review section with the decisions; without the option it has none.
    ASSERT_EQ(run({"audit", "--sample", "--quiet", "--reviews", path, "--report", dir.path("reviewed.html")}).code, 0);
    ASSERT_EQ(run({"audit", "--sample", "--quiet", "--report", dir.path("plain.html")}).code, 0);
    const std::string reviewed = testing::readFile(dir.path("reviewed.html")), plain = testing::readFile(dir.path("plain.html"));
    EXPECT_NE(reviewed.find("<h2>Review decisions ("), std::string::npos);
    EXPECT_NE(reviewed.find("changed since review"), std::string::npos);
    EXPECT_EQ(plain.find("<h2>Review decisions ("), std::string::npos);
    // Up to the point where the plain report has its footer the two reports are identical, so the
    // section is added after the existing content and changes nothing before it.
    EXPECT_EQ(reviewed.substr(0, plain.find("<p><small>Made with")), plain.substr(0, plain.find("<p><small>Made with")));
}

} // namespace
} // namespace corvanel::cli
