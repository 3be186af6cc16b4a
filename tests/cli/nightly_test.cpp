// The command line as a nightly job meets it on its second night: yesterday's ndjson as today's
// baseline (new, known and resolved counted exactly, partial or cut baselines refused), vendors
// without an ID kept apart in ids and review decisions, outputs checked before the run.
#include "cli/cli_run.hpp"
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanel::cli {
namespace {

using nlohmann::json;
using testing::lastLine;
using testing::TempDir;
// A pointer to the test helper, called with the argument list alone; its result carries the exit
// code, stdout and stderr texts. The testing namespace here is the program's own, not
// GoogleTest's.
constexpr auto run = testing::runCli;

// Parses ndjson text one line at a time. Empty text gives an empty vector, while a blank or
// half-written line makes json::parse throw and so fails the calling test.
std::vector<json> lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Copies the records whose "type" matches, in their order of output. Every record must have a
// "type", since at() throws without one.
std::vector<json> ofType(const std::vector<json>& all, const std::string& type) {
    std::vector<json> out;
    for (const auto& j : all)
        if (j.at("type") == type) out.push_back(j);
    return out;
}

// Has to stay above the two nights: these strings are built at start-up in the order they are
// defined, and both are put together from this one.
const std::string kHeader = "id,name,taxid,bankaccount,email\n";

// Night 1: a shared tax ID and a look-alike (V-1, V-2), a shared account (V-1, V-3), a missing tax ID (V-4).
const std::string kNight1 = kHeader +
                            "V-1,Acme Tools Ltd,DE111,IBAN-1,a@acme.de\n"
                            "V-2,Acme Tool Ltd,DE111,IBAN-2,b@acme.de\n"
                            "V-3,Borealis Freight,DE333,IBAN-1,c@borealis.io\n"
                            "V-4,Cobalt Systems,,IBAN-4,d@cobalt.io\n"
                            "V-5,Delta Paper,DE555,IBAN-5,e@delta.io\n";
// Night 2: V-2 removed, V-3 moved to V-5's account, V-6 added without a tax ID.
const std::string kNight2 = kHeader +
                            "V-1,Acme Tools Ltd,DE111,IBAN-1,a@acme.de\n"
                            "V-3,Borealis Freight,DE333,IBAN-5,c@borealis.io\n"
                            "V-4,Cobalt Systems,,IBAN-4,d@cobalt.io\n"
                            "V-5,Delta Paper,DE555,IBAN-5,e@delta.io\n"
                            "V-6,Erie Metals,,IBAN-6,f@erie.io\n";

// What one audit run left behind: exit code, stderr text and the parsed ndjson records, header
// first.
struct Night {
    // The tests here expect 0 for a completed run, 1 for a refused baseline or a missing output
    // folder, 2 for a wrong option and 3 when --fail-on finds something.
    int code;
    std::string err;
    std::vector<json> all;
};

// Runs an audit that writes ndjson to the path in out, with extra options appended last, and reads
// that file back.
Night night(const std::string& vendors, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"audit", vendors, "--format", "ndjson", "--json", out, "--no-progress"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto o = run(args);
    std::string text;
    // A refused run writes no file. The text then stays empty and so does all, so the exit code
    // needs checking before all.front() is used.
    if (std::filesystem::exists(out)) text = testing::readFile(out);
    return {o.code, o.err, lines(text)};
}

// {new, known, resolved} of findings, then of issues, from the header; and the same counted from the lines.
std::vector<int> headerCounts(const json& header) {
    // Needs the header of a run made with --baseline. Without one "baseline" is null, and looking
    // up "findings" in it throws.
    const json& b = header.at("baseline");
    return {b["findings"]["new"], b["findings"]["known"], b["findings"]["resolved"],
            b["issues"]["new"], b["issues"]["known"], b["issues"]["resolved"]};
}

// Recounts from the records what the header claims, in the same six places, so that the two
// vectors can be compared directly. Issues sit inside the row records, but resolved issues have
// records of their own, told from resolved findings by "of".
std::vector<int> lineCounts(const std::vector<json>& all) {
    std::vector<int> c(6, 0);
    // Any mark other than "new" is counted as known, here and for the issues below.
    for (const auto& f : ofType(all, "finding")) ++c[f.at("baseline") == "new" ? 0 : 1];
    for (const auto& r : ofType(all, "resolved")) ++c[r.at("of") == "finding" ? 2 : 5];
    for (const auto& row : ofType(all, "row"))
        for (const auto& i : row.at("issues")) ++c[i.at("baseline") == "new" ? 3 : 4];
    return c;
}

// Chains three runs, each taking the previous output as its baseline, and checks the header's
// counts against both the expected numbers and a recount of the records.
TEST(Nightly, ThreeNightsCountNewKnownAndResolvedExactly) {
    TempDir dir;
    const std::string v1 = dir.file("night1.csv", kNight1), v2 = dir.file("night2.csv", kNight2);
    const Night first = night(v1, dir.path("night1.ndjson"));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.all.front().at("content"), "all");
    EXPECT_TRUE(first.all.front().at("baseline").is_null());

    // Night 2 against night 1: the new shared account is new, V-4's missing tax ID known; the shared
    // tax ID, the look-alike and the old shared account resolved, with the issues they made.
    const Night second = night(v2, dir.path("night2.ndjson"), {"--baseline", dir.path("night1.ndjson"), "--fail-on", "low"});
    // The three vendors are V-3 and V-5, which now share IBAN-5, and V-6 without a tax ID. V-4 is
    // flagged too, but its issue is known and does not count for --fail-on.
    EXPECT_EQ(second.code, 3) << second.err;
    EXPECT_EQ(lastLine(second.err), "corvanel: 3 vendors with new issues flagged at or above low");
    // One new finding (IBAN-5) puts an issue on V-3 and on V-5, and V-6's missing tax ID makes the
    // third new issue. V-4's is the one known issue. The three findings of night 1 are resolved
    // with two issues each, which gives 6.
    const std::vector<int> expected2 = {1, 0, 3, 3, 1, 6};
    EXPECT_EQ(headerCounts(second.all.front()), expected2);
    EXPECT_EQ(lineCounts(second.all), expected2);
    // Each kind is expected three times: once for the finding and once for each of the two vendors
    // it had flagged. V-3's old shared-bank issue is among them although V-3 has a shared-bank
    // issue again, because the account is now shared with another vendor.
    std::multiset<std::string> resolvedKinds;
    for (const auto& r : ofType(second.all, "resolved")) resolvedKinds.insert(r.at("kind").get<std::string>());
    EXPECT_EQ(resolvedKinds, (std::multiset<std::string>{"lookalike", "lookalike", "lookalike", "shared-bank", "shared-bank",
                                                         "shared-bank", "shared-tax", "shared-tax", "shared-tax"}));
    // V-4's only issue is the missing tax ID it already had on night 1, so the mark can be checked
    // by vendor.
    for (const auto& row : ofType(second.all, "row"))
        for (const auto& i : row.at("issues"))
            EXPECT_EQ(i.at("baseline"), row.at("id") == "V-4" ? "known" : "new") << row.dump();

    // Night 3: the same master against night 2's output, itself made with a baseline: all known.
    const Night third = night(v2, dir.path("night3.ndjson"), {"--baseline", dir.path("night2.ndjson"), "--fail-on", "low"});
    EXPECT_EQ(third.code, 0) << third.err;
    // The one finding and four issues of night 2 come back as known. The findings resolved on
    // night 2 are not reported as resolved a second time, and with nothing new --fail-on lets the
    // run pass.
    const std::vector<int> expected3 = {0, 1, 0, 0, 4, 0};
    EXPECT_EQ(headerCounts(third.all.front()), expected3);
    EXPECT_EQ(lineCounts(third.all), expected3);
}

// Compares a vendor list with its own full output, so everything is known, then offers the reduced
// output as the next baseline. If that were accepted, the findings left out of it would come back
// as new.
TEST(Nightly, OnlyNewOutputSaysSoAndIsRefusedAsABaseline) {
    TempDir dir;
    const std::string v2 = dir.file("night2.csv", kNight2);
    ASSERT_EQ(night(v2, dir.path("full.ndjson")).code, 0);
    // Nothing is new: with --only-new and --fail-on the run passes.
    const Night partial = night(v2, dir.path("new.ndjson"), {"--baseline", dir.path("full.ndjson"), "--only-new", "--fail-on", "low"});
    EXPECT_EQ(partial.code, 0) << partial.err;
    const json& header = partial.all.front();
    EXPECT_EQ(header.at("content"), "new");
    // Counts findings, not issues: the shared account of V-3 and V-5 is the one left out, while
    // the four known issues are not in this number.
    EXPECT_EQ(header.at("knownLeftOut"), 1);
    EXPECT_TRUE(ofType(partial.all, "finding").empty());

    const Night refused = night(v2, dir.path("next.ndjson"), {"--baseline", dir.path("new.ndjson")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("holds only the new findings of its run"), std::string::npos) << refused.err;
    // The refusal comes before any output is written, so a failed night leaves no file that the
    // next one could take for a baseline.
    EXPECT_FALSE(std::filesystem::exists(dir.path("next.ndjson")));
}

// Damaged or foreign baselines stop the run with code 1; a sound baseline made from other inputs
// only brings warnings.
TEST(Nightly, BaselinesCutShortEmptyOrOfOtherInputs) {
    TempDir dir;
    const std::string v1 = dir.file("night1.csv", kNight1);
    ASSERT_EQ(night(v1, dir.path("base.ndjson")).code, 0);
    const std::string whole = testing::readFile(dir.path("base.ndjson"));
    // The header line including its line end, so that the "header only" case is complete ndjson.
    const std::string header = whole.substr(0, whole.find('\n') + 1);
    // First drops the final line end, then everything after the one before it: "a\nb\nc\n" becomes
    // "a\nb\nc" and then "a\nb\n". Every line left still parses, so only the counts in the header
    // can show the loss.
    std::string cut = whole.substr(0, whole.size() - 1);
    cut = cut.substr(0, cut.rfind('\n') + 1);  // the last line gone, cut at a line end
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"cut at a line end", cut, "but its header counts"},
        {"empty", "", "it is empty (no header line)"},
        {"header only", header, "but its header counts"},
        {"not ours", "{\"type\":\"finding\",\"id\":\"0000000000000001\"}\n", "does not begin with the header line"},
    };
    // Each case audits the same vendors and differs only in the baseline, so the refusal can come
    // from nothing else.
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.ndjson", c.text);
        const Night o = night(v1, dir.path("out.ndjson"), {"--baseline", path});
        EXPECT_EQ(o.code, 1) << c.what;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << ": " << o.err;
    }
    // All four runs named this same path. The check has to stand before the next run, which does
    // write the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.ndjson")));

    // Our own output is not held to the input limit (blank lines pad it past 20 MiB).
    std::string large = whole;
    // Adds 21 MiB of line ends. The run can only succeed if the baseline reader also skips blank
    // lines.
    large.append(21u << 20, '\n');
    const Night big = night(v1, dir.path("out.ndjson"), {"--baseline", dir.file("large.ndjson", large)});
    EXPECT_EQ(big.code, 0) << big.err;
    // The three findings of night 1 against themselves: the shared tax ID, the look-alike and the
    // shared account.
    EXPECT_EQ(big.all.front()["baseline"]["findings"]["known"], 3);

    // Another file or another mapping: warned, not refused.
    const std::string other = dir.file("other.csv", kNight1);
    const Night warned = night(other, dir.path("out.ndjson"), {"--baseline", dir.path("base.ndjson"), "--column", "email="});
    EXPECT_EQ(warned.code, 0) << warned.err;
    EXPECT_NE(warned.err.find("warning: baseline " + dir.path("base.ndjson") + " was made from other inputs"), std::string::npos)
        << warned.err;
    EXPECT_NE(warned.err.find("was made with another column mapping"), std::string::npos) << warned.err;
    // The counterpart: with the same file and mapping no warning may appear at all.
    const Night same = night(v1, dir.path("out.ndjson"), {"--baseline", dir.path("base.ndjson")});
    EXPECT_EQ(same.err.find("warning"), std::string::npos) << same.err;
}

// Two vendors without an ID: Gamma holds an employee's phone; tomorrow Omega holds it too.
TEST(Nightly, VendorsWithoutAnIdAreNeverMerged) {
    TempDir dir;
    const std::string staff = dir.file("staff.csv", "employee,phone\nEva Ems,+49 30 1234567\n");
    const std::string before = dir.file("before.csv", "id,name,taxid,phone\n,Gamma Works,,+49 30 1234567\nV-3,Delta,DE5,+49 40 1\n");
    const std::string after = dir.file("after.csv", "id,name,taxid,phone\n,Gamma Works,,+49 30 1234567\n,Omega Trading,,+49 30 1234567\nV-3,Delta,DE5,+49 40 1\n");
    ASSERT_EQ(night(before, dir.path("base.ndjson"), {"--staff", staff}).code, 0);
    const Night o = night(after, dir.path("out.ndjson"), {"--staff", staff, "--baseline", dir.path("base.ndjson")});
    ASSERT_EQ(o.code, 0) << o.err;
    std::map<std::string, std::string> employeeMatches;  // vendor name -> baseline mark
    // Keyed by vendor name, as the ID is blank for both vendors. The matched vendor is the first
    // one listed in the finding.
    for (const auto& f : ofType(o.all, "finding"))
        if (f.at("kind") == "employee-phone") employeeMatches[f["vendors"][0]["name"]] = f.at("baseline");
    EXPECT_EQ(employeeMatches, (std::map<std::string, std::string>{{"Gamma Works", "known"}, {"Omega Trading", "new"}}));
    // The row key is made from the lower-case name and marked "(no ID)". V-3 has nothing to report
    // and therefore no row.
    std::set<std::string> keys;
    for (const auto& row : ofType(o.all, "row")) keys.insert(row["key"].get<std::string>());
    EXPECT_EQ(keys, (std::set<std::string>{"(no ID) gamma works", "(no ID) omega trading"}));
}

// The list has no ID column, so the key is the lower-case name alone, without the "(no ID)" mark.
// A repeated name gets its bank account added, and rows that are still equal get a number: the
// second Acme with IBAN-2 ends in "#2". Beta occurs once and needs no addition.
TEST(Nightly, RepeatedNamesWithoutAnIdAreToldApartByTheirDetails) {
    TempDir dir;
    const std::string v = dir.file("v.csv", "name,bankaccount\nAcme,IBAN-1\nAcme,IBAN-2\nAcme,IBAN-2\nBeta,\n");
    const Night o = night(v, dir.path("out.ndjson"));
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<std::string> keys;
    for (const auto& row : ofType(o.all, "row")) keys.push_back(row["key"]);
    // Sorted because the order of the rows is not what is tested here.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"acme | bank=IBAN-1", "acme | bank=IBAN-2", "acme | bank=IBAN-2 #2", "beta"}));
}

// Two vendors without an ID and without a tax ID; the dismissal of one is not the other's.
TEST(Nightly, ADecisionOnAVendorWithoutAnIdIsItsOwn) {
    TempDir dir;
    const std::string v = dir.file("v.csv", "id,name,taxid\n,Gamma Works,\n,Omega Trading,\nV-3,Delta,DE5\n");
    const Night o = night(v, dir.path("out.ndjson"));
    ASSERT_EQ(o.code, 0) << o.err;
    // The key is taken from the run's own output, so the decision is stored under exactly the key
    // that the next audit will look up.
    std::string gamma;
    for (const auto& row : ofType(o.all, "row"))
        if (row["name"] == "Gamma Works") gamma = row["key"];
    const std::string store = dir.path("reviews.sqlite");
    // The store object is a temporary that ends with this statement, before the audit below opens
    // the same file.
    review::DecisionStore(store).record({{{gamma, "missing-tax", ""}, review::fingerprintOf({"", ""}), review::Status::notAnIssue, "", "ana", 0}});
    const auto failOn = run({"audit", v, "--quiet", "--reviews", store, "--fail-on", "low"});
    // Gamma's dismissal takes effect and Omega's missing tax ID still counts: one vendor is
    // flagged, not none and not two.
    EXPECT_EQ(failOn.code, 3);
    EXPECT_EQ(lastLine(failOn.err), "corvanel: 1 vendor flagged at or above low");
}

// Decisions stored under the blank ID by an earlier version: adopted where one vendor fits, else told.
TEST(Nightly, DecisionsOfAnEarlierKeyAreAdoptedOrTold) {
    TempDir dir;
    // Only one vendor here has no ID, so a decision stored under the blank ID can mean no other.
    const std::string one = dir.file("one.csv", "id,name,taxid\n,Gamma Works,\nV-3,Delta,DE5\n");
    // With two such vendors the same decision is ambiguous. It is applied to neither, so the run
    // ends with 3 and a warning says why.
    const std::string two = dir.file("two.csv", "id,name,taxid\n,Gamma Works,\n,Omega Trading,\nV-3,Delta,DE5\n");
    const std::string store = dir.path("reviews.sqlite");
    review::DecisionStore(store).record({{{"", "missing-tax", ""}, review::fingerprintOf({"", ""}), review::Status::notAnIssue, "", "ana", 0}});
    const auto adopted = run({"audit", one, "--reviews", store, "--fail-on", "low", "--no-progress"});
    EXPECT_EQ(adopted.code, 0) << adopted.err;
    EXPECT_EQ(adopted.err.find("warning"), std::string::npos) << adopted.err;
    const auto told = run({"audit", two, "--reviews", store, "--fail-on", "low", "--no-progress"});
    EXPECT_EQ(told.code, 3);
    EXPECT_NE(told.err.find("warning: reviews " + store + ": 1 decision was made for a vendor without an ID"), std::string::npos)
        << told.err;
    // The stored decision is kept as it was.
    EXPECT_EQ(review::DecisionStore(store).decisions().size(), 1u);
}

// The mapping found for the staff file is printed on stderr. An unrecognised list does not fail
// the run, so the warning is the only sign that no employee was compared.
TEST(Nightly, TheStaffColumnsAreToldAndAListWithoutThemWarned) {
    TempDir dir;
    const std::string v = dir.file("v.csv", kNight1);
    const std::string english = dir.file("staff.csv", "employee,phone,iban\nEva,+49 30 1,DE00 1\n");
    const std::string german = dir.file("personal.csv", "Mitarbeiter,Kontonummer,Handy,Wohnort\nEva,DE00 1,+49 30 1,Berlin\n");
    const auto told = run({"audit", v, "--staff", english, "--no-progress", "--json", dir.path("o.json")});
    // The line ends at both sides make this the whole line. The columns are listed in the order of
    // the file, phone before iban.
    EXPECT_NE(told.err.find("\nstaff: phone <- phone, bank <- iban\n"), std::string::npos) << told.err;
    const auto warned = run({"audit", v, "--staff", german, "--no-progress", "--json", dir.path("o.json")});
    EXPECT_EQ(warned.code, 0);
    EXPECT_NE(warned.err.find("warning: staff " + german + ": no column recognised as a bank account, phone or address"),
              std::string::npos)
        << warned.err;
}

// A German employee list: only "Bankverbindung" is found by its name; --staff-column names the others
// (or drops one), and the employee checks follow.
TEST(Nightly, StaffColumnsNamedOnTheCommandLineAreCompared) {
    TempDir dir;
    const std::string v = dir.file("v.csv",
                                   "id,name,phone,address,bankaccount\n"
                                   "V-1,Acme Tools,+49 30 1234567,Hauptstrasse 5 Berlin,DE00 1111 2222\n"
                                   "V-2,Borealis Freight,+49 40 7654321,Ring 9 Hamburg,DE00 3333 4444\n");
    const std::string staff = dir.file("personal.csv",
                                       "Mitarbeiter,Bankverbindung,Handy,Wohnort\n"
                                       "Eva,DE00 3333 4444,+49 30 1234567,Hauptstrasse 5 Berlin\n");
    // Runs the audit with the extra options and returns the employee findings as "kind vendor"
    // texts, together with stderr. With "--json -" the ndjson goes to stdout and is read from
    // there. A multiset is used so that a finding reported twice would show.
    auto kinds = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"audit", v, "--staff", staff, "--no-progress", "--format", "ndjson", "--json", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto o = run(args);
        EXPECT_EQ(o.code, 0) << o.err;
        std::multiset<std::string> out;
        for (const auto& f : ofType(lines(o.out), "finding"))
            if (f["kind"].get<std::string>().starts_with("employee-")) out.insert(f["kind"].get<std::string>() + " " + f["vendors"][0]["id"].get<std::string>());
        return std::make_pair(out, o.err);
    };
    const auto [byName, byNameErr] = kinds({});
    // The employee's account is V-2's, while the phone and the address are V-1's. V-1 can
    // therefore only turn up once those two columns are named.
    EXPECT_EQ(byName, (std::multiset<std::string>{"employee-bank V-2"}));
    EXPECT_NE(byNameErr.find("\nstaff: bank <- Bankverbindung\n"), std::string::npos) << byNameErr;

    const auto [named, namedErr] = kinds({"--staff-column", "phone=Handy", "--staff-column", "address=Wohnort"});
    EXPECT_EQ(named, (std::multiset<std::string>{"employee-bank V-2", "employee-phone V-1", "employee-address V-1"}));
    EXPECT_NE(namedErr.find("\nstaff: bank <- Bankverbindung, phone <- Handy, address <- Wohnort\n"), std::string::npos)
        << namedErr;
    // The choices are part of the mapping a baseline is compared with.
    const auto header = lines(run({"audit", v, "--staff", staff, "--quiet", "--format", "ndjson", "--json", "-",
                                   "--staff-column", "phone=handy"}).out).at(0);
    EXPECT_EQ(header["columnMapping"]["staff.phone"], "handy");

    // An empty KEY drops the column found by its name: no employee checks are left, and that is said.
    const auto [none, noneErr] = kinds({"--staff-column", "bank="});
    EXPECT_TRUE(none.empty());
    EXPECT_NE(noneErr.find("no employee checks run"), std::string::npos) << noneErr;

    // Wrong uses of --staff-column, each ending with code 2: an unknown field, a missing "=", a
    // column the staff file does not have, and no staff list to apply it to. Messages are compared
    // as parts of stderr, so more text may follow.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"audit", v, "--staff", staff, "--staff-column", "fax=Handy"}, "--staff-column expects FIELD=KEY with FIELD one of bank, phone, address"},
        {{"audit", v, "--staff", staff, "--staff-column", "phone"}, "--staff-column expects FIELD=KEY"},
        {{"audit", v, "--staff", staff, "--staff-column", "phone=Mobil"}, "--staff-column phone=Mobil: no column 'Mobil' in staff " + staff +
                                                                           "; its columns are mitarbeiter (Mitarbeiter), bankverbindung (Bankverbindung)"},
        {{"audit", v, "--staff-column", "phone=Handy"}, "--staff-column needs --staff FILE or --sample"},
    };
    for (const auto& c : cases) {
        const auto o = run(c.args);
        EXPECT_EQ(o.code, 2) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// Output paths that clash or cannot be written are reported before the inputs are read, so a long
// run is not lost at its end.
TEST(Nightly, OutputsAreCheckedBeforeTheRun) {
    TempDir dir;
    const std::string v = dir.file("v.csv", kNight1);
    // The target is relative to the link's own folder and does not exist yet. The clash with
    // same.out has to be found by following the link, without a file there to compare.
    std::filesystem::create_symlink("same.out", dir.path("link.out"));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"audit", v, "--json", dir.path("same.out"), "--csv", dir.path("same.out")}, 2, "--json and --csv name the same file"},
        {{"audit", v, "--json", dir.path("same.out"), "--report", dir.path("link.out")}, 2, "--json and --report name the same file"},
        {{"audit", v, "--json", dir.path("missing/out.json")}, 1, "the folder " + dir.path("missing") + " does not exist"},
    };
    for (const auto& c : cases) {
        const auto o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // The column mapping, with its "name <-" entry, is printed once the vendor file has been
        // read; its absence shows that the check came first.
        EXPECT_EQ(o.err.find("name <-"), std::string::npos) << "the inputs were read: " << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("same.out")));
}

TEST(Nightly, ReadingCommandsNeverCreateOrChangeAStore) {
    TempDir dir;
    const std::string v = dir.file("v.csv", kNight1);
    // A file of zero bytes is a valid empty SQLite database. Both commands must take it as a store
    // without decisions, and its size would grow if either set up tables in it.
    const std::string empty = dir.file("empty.sqlite", "");
    EXPECT_EQ(run({"audit", v, "--quiet", "--reviews", empty, "--json", dir.path("out.json")}).code, 0);
    EXPECT_EQ(run({"reviews", empty, "--csv", dir.path("reviews.csv")}).code, 0);
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);

    const std::string store = dir.path("reviews.sqlite");
    review::DecisionStore(store).record({{{"V-4", "missing-tax", ""}, 1, review::Status::confirmed, "", "ana", 0}});
    // The bytes are taken after the decision is stored and compared after both commands, so even a
    // change that leaves the decisions alone would be noticed.
    const std::string bytes = testing::readFile(store);
    EXPECT_EQ(run({"audit", v, "--quiet", "--reviews", store, "--json", dir.path("out.json")}).code, 0);
    EXPECT_EQ(run({"reviews", store, "--csv", dir.path("reviews.csv")}).code, 0);
    EXPECT_EQ(testing::readFile(store), bytes);
    // SQLite keeps these two files beside a database in write-ahead mode; reading must not leave
    // them behind.
    EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(store + "-shm"));
}

// Another user's store: its folder and the file not writable by the reader (run as "nobody" when the
// tests run as root, where permissions would not stop anything).
TEST(Nightly, AnotherUsersStoreIsReadWithoutWritingBesideIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string v = dir.file("v.csv", kNight1);
    std::filesystem::create_directory(dir.path("store"));
    // The reader needs one folder it may write its results to. The mode is set by chmod afterwards
    // because the umask would cut it down at creation.
    std::filesystem::create_directory(dir.path("out"));
    ::chmod(dir.path("out").c_str(), 0777);
    const std::string store = dir.path("store/reviews.sqlite");
    review::DecisionStore(store).record({{{"V-4", "missing-tax", ""}, 1, review::Status::confirmed, "", "ana", 0}});
    ::chmod(store.c_str(), 0444);
    // With 0555 the reader cannot create files beside the store and must still manage to read it.
    // With 0777 it could, so there the missing side files show that it does not try.
    for (mode_t folder : {0555, 0777}) {
        ::chmod(dir.path("store").c_str(), folder);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"audit", v, "--quiet", "--reviews", store, "--json", dir.path("out/o.json")},
              std::vector<std::string>{"reviews", store, "--csv", dir.path("out/r.csv")}}) {
            // The user is changed in a child process because root cannot be regained after setuid,
            // and the other tests go on in the parent.
            const pid_t child = ::fork();
            if (child == 0) {
                // The group goes first, as setgid is no longer permitted once root is given up.
                // Code 100 lies outside the program's own exit codes, so the parent can tell this
                // failure from a failed command.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
                // The child's output is collected here and dropped; only the exit code reaches the
                // parent. Leaving by _exit skips destructors and exit handlers, so the child does
                // not clean up objects that the parent still uses.
                std::ostringstream out, err;
                ::_exit(runCli(args, out, err));
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS is
            // read.
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot change user here";
            EXPECT_EQ(WEXITSTATUS(status), 0) << args[0] << " with the folder " << std::oct << folder;
            EXPECT_FALSE(std::filesystem::exists(store + "-wal")) << args[0];
            EXPECT_FALSE(std::filesystem::exists(store + "-shm")) << args[0];
        }
    }
    ::chmod(dir.path("store").c_str(), 0755);
}

} // namespace
} // namespace corvanel::cli
