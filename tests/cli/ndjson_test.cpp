// `audit --format ndjson`: every line is JSON, the lines agree with the result, finding ids survive a
// reordering of the master, and a baseline marks findings new or known.
#include "cli/cli_run.hpp"
#include "ndjson_out.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>

namespace corvanel::cli {
namespace {

using nlohmann::json;
using testing::TempDir;
constexpr auto run = testing::runCli;

// Two shared identifiers, a look-alike pair, a personal e-mail domain and a missing tax ID.
const std::vector<std::string> kRows = {
    "V-1,Acme Tools Ltd,DE111,IBAN-1,a@acme.de",
    "V-2,Acme Tool Ltd,DE111,IBAN-2,b@acme.de",
    "V-3,Borealis Freight,DE333,IBAN-1,c@gmail.com",
    "V-4,Cobalt Systems,,IBAN-4,d@cobalt.io",
    "V-5,Delta Paper,DE555,IBAN-5,e@delta.io",
};
const std::string kHeader = "id,name,taxid,bankaccount,email\n";

std::string master(const std::vector<std::string>& rows) {
    std::string csv = kHeader;
    for (const auto& r : rows) csv += r + "\n";
    return csv;
}

// `count` vendors on one bank account, with names too unlike to look alike.
std::string oneAccount(int count) {
    std::string csv = "id,name,bankaccount\n";
    uint32_t seed = 12345;
    for (int k = 0; k < count; ++k) {
        std::string name;
        for (int c = 0; c < 12; ++c) {
            seed = seed * 1103515245u + 12345u;
            name += static_cast<char>('a' + (seed >> 16) % 26);
        }
        csv += "G-" + std::to_string(k) + "," + name + ",ACCT-0001\n";
    }
    return csv;
}

std::vector<json> lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        out.push_back(std::move(j));
    }
    return out;
}

std::vector<json> ndjson(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"audit", "--format", "ndjson", "--json", "-", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto o = run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    return lines(o.out);
}

std::vector<json> ofType(const std::vector<json>& all, const std::string& type) {
    std::vector<json> out;
    for (const auto& j : all)
        if (j.at("type") == type) out.push_back(j);
    return out;
}

// Finding id -> its kind and the IDs of its vendors.
std::map<std::string, std::string> findingsById(const std::vector<json>& all) {
    std::map<std::string, std::string> out;
    for (const auto& f : ofType(all, "finding")) {
        std::set<std::string> ids;
        for (const auto& v : f.at("vendors")) ids.insert(v.at("id").get<std::string>());
        std::string what = f.at("kind").get<std::string>();
        for (const auto& id : ids) what += " " + id;
        EXPECT_TRUE(out.emplace(f.at("id").get<std::string>(), what).second) << "duplicate id " << what;
    }
    return out;
}

TEST(Ndjson, LinesAgreeWithTheJsonResult) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"sample with staff", {"--sample"}},
        {"small master", {dir.file("v.csv", master(kRows))}},
        // 30 vendors on one bank account: issues name 20 others and count the rest.
        {"large group", {dir.file("g.csv", oneAccount(30))}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> jsonArgs = {"audit", "--json", "-", "--quiet"};
        jsonArgs.insert(jsonArgs.end(), c.args.begin(), c.args.end());
        const json whole = json::parse(run(jsonArgs).out);
        const auto all = ndjson(c.args);
        ASSERT_FALSE(all.empty()) << c.what;
        const json& header = all.front();
        EXPECT_EQ(header.at("type"), "header") << c.what;
        EXPECT_EQ(header.at("schemaVersion"), 3) << c.what;
        EXPECT_EQ(header.at("metrics").at("vendors").dump(), whole["result"]["metrics"][0]["value"].get<std::string>());
        EXPECT_EQ(header.at("metrics").at("withIssues").dump(), whole["result"]["metrics"][1]["value"].get<std::string>());
        EXPECT_EQ(header.at("metrics").at("highRisk").dump(), whole["result"]["metrics"][2]["value"].get<std::string>());

        // Findings in result order, their texts rendered from the same parts.
        const auto findings = ofType(all, "finding");
        const json& expected = whole["result"]["findings"];
        ASSERT_EQ(findings.size(), expected.size()) << c.what;
        for (size_t k = 0; k < findings.size(); ++k) {
            EXPECT_EQ(findings[k].at("title"), expected[k]["title"]) << c.what;
            EXPECT_EQ(findings[k].at("detail"), expected[k]["detail"]) << c.what;
            EXPECT_EQ(findings[k].at("severity"), expected[k]["severity"]) << c.what;
        }
        // Rows in table order; their issue texts joined are the details (all fit here). An issue of
        // a shared value names its finding instead, whose vendors include the row's.
        std::map<std::string, json> byId;
        for (const auto& f : findings) byId[f.at("id").get<std::string>()] = f;
        const auto rows = ofType(all, "row");
        const json& table = whole["result"]["tables"][0];
        ASSERT_EQ(rows.size(), table["rows"].size()) << c.what;
        for (size_t k = 0; k < rows.size(); ++k) {
            std::string details = table["rows"][k][2];
            size_t at = 0;
            for (const auto& issue : rows[k].at("issues")) {
                if (issue.contains("finding")) {
                    ASSERT_TRUE(byId.count(issue.at("finding").get<std::string>())) << c.what;
                    const json& f = byId[issue.at("finding").get<std::string>()];
                    EXPECT_EQ(f.at("kind"), issue.at("kind")) << c.what;
                    bool listed = false;
                    for (const auto& v : f.at("vendors")) listed = listed || v.at("row") == rows[k].at("row");
                    EXPECT_TRUE(listed) << c.what;
                    EXPECT_FALSE(issue.contains("text")) << c.what;
                    continue;
                }
                // The texts come in the details' order.
                const auto found = details.find(issue.at("text").get<std::string>(), at);
                EXPECT_NE(found, std::string::npos) << c.what << ": " << issue.at("text");
                if (found != std::string::npos) at = found;
            }
            EXPECT_EQ(rows[k].at("issueCount").dump(), table["rows"][k][1].get<std::string>()) << c.what;
            EXPECT_EQ(rows[k].at("severity"), table["rowSeverities"][k]) << c.what;
        }
    }
}

TEST(Ndjson, LargeGroupIsListedOnceInItsFinding) {
    TempDir dir;
    const auto all = ndjson({dir.file("g.csv", oneAccount(30))});
    const auto findings = ofType(all, "finding");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at("kind"), "shared-bank");
    EXPECT_EQ(findings[0].at("vendors").size(), 30u);  // data: every vendor, not the text's 21
    EXPECT_EQ(findings[0].at("value"), "ACCT-0001");
    EXPECT_EQ(findings[0].at("key"), "acct0001");
    const auto rows = ofType(all, "row");
    ASSERT_EQ(rows.size(), 30u);
    // --findings-only: the header and the finding, no vendor lines.
    const auto slim = ndjson({dir.path("g.csv"), "--findings-only"});
    ASSERT_EQ(slim.size(), 2u);
    EXPECT_EQ(slim[0].at("lines").at("rows"), 0);
    EXPECT_EQ(slim[1], findings[0]);
    // Each row names the finding instead of repeating the group.
    const json& issue = rows[0].at("issues").at(0);
    EXPECT_EQ(issue.at("finding"), findings[0].at("id"));
    EXPECT_FALSE(issue.contains("vendors"));
    // What a review is keyed by is not repeated on every issue: the row carries the vendor key, the
    // finding the value's key.
    EXPECT_EQ(rows[0].at("key"), "G-0");
    EXPECT_FALSE(issue.contains("review"));
    EXPECT_EQ(issue.dump(), json({{"kind", "shared-bank"}, {"id", issue.at("id")}, {"finding", findings[0].at("id")}}).dump());
}

// A reader can key a review decision (and so the issue id) from the lines alone: the row's key, the
// issue's kind, and its subject and facts from what the issue and its finding hold.
TEST(Ndjson, WhatAnIssueIsReviewedByFollowsFromTheLines) {
    TempDir dir;
    auto rows = kRows;
    rows.push_back(",Acme Tools,DE777,IBAN-7,x@gmail.com");  // no ID: keyed by name
    for (const auto& args : {std::vector<std::string>{"--sample"}, {dir.file("v.csv", master(rows))}}) {
        const auto all = ndjson(args);
        std::map<std::string, json> findings;
        for (const auto& f : ofType(all, "finding")) findings[f.at("id").get<std::string>()] = f;
        size_t checked = 0;
        for (const auto& row : ofType(all, "row")) {
            const std::string vendor = row.at("key");
            for (const auto& issue : row.at("issues")) {
                const std::string kind = issue.at("kind");
                std::string subject, fact0, fact1;
                if (issue.contains("finding") && kind != "lookalike") {
                    fact0 = findings.at(issue.at("finding").get<std::string>()).at("key");
                } else if (kind == "lookalike") {
                    subject = issue.at("subject");
                    // The pair's finding lists both vendors and their name keys in one order.
                    const json& f = findings.at(issue.at("finding").get<std::string>());
                    const size_t own = f.at("vendors").at(0).at("row") == row.at("row") ? 0 : 1;
                    fact0 = f.at("nameKeys").at(own);
                    fact1 = f.at("nameKeys").at(1 - own);
                } else if (issue.contains("employee")) {
                    subject = fact0 = issue.at("key");
                }
                EXPECT_EQ(issue.at("id"), idText(issueId(kind, vendor, subject, fact0, fact1))) << row.dump();
                ++checked;
            }
        }
        EXPECT_GT(checked, 5u);
    }
}

TEST(Ndjson, FindingIdsDoNotDependOnRowOrder) {
    TempDir dir;
    std::vector<std::string> reversed(kRows.rbegin(), kRows.rend());
    const auto a = findingsById(ndjson({dir.file("a.csv", master(kRows))}));
    const auto b = findingsById(ndjson({dir.file("b.csv", master(reversed))}));
    EXPECT_EQ(a, b);
    std::set<std::string> kinds;
    for (const auto& [id, what] : a) kinds.insert(what.substr(0, what.find(' ')));
    EXPECT_EQ(kinds, (std::set<std::string>{"shared-tax", "shared-bank", "lookalike"}));

    // Without an ID column the vendors are keyed by name: still stable.
    auto noId = [&](const std::vector<std::string>& rows, const std::string& name) {
        return findingsById(ndjson({dir.file(name, master(rows)), "--column", "id="}));
    };
    EXPECT_EQ(noId(kRows, "c.csv").size(), a.size());
    std::map<std::string, std::string> c, d;
    for (const auto& [id, what] : noId(kRows, "c.csv")) c[id] = what.substr(0, what.find(' '));
    for (const auto& [id, what] : noId(reversed, "d.csv")) d[id] = what.substr(0, what.find(' '));
    EXPECT_EQ(c, d);
}

TEST(Ndjson, BaselineMarksNewAndKnownFindings) {
    TempDir dir;
    const std::string before = dir.file("before.csv", master(kRows));
    auto after = kRows;
    after.push_back("V-6,Erie Metals,DE666,IBAN-5,f@erie.io");  // shares V-5's bank account
    const std::string now = dir.file("after.csv", master(after));
    ASSERT_EQ(run({"audit", before, "--format", "ndjson", "--json", dir.path("base.ndjson"), "--quiet"}).code, 0);

    const auto marked = ofType(ndjson({now, "--baseline", dir.path("base.ndjson")}), "finding");
    std::map<std::string, int> byMark;
    for (const auto& f : marked) {
        ++byMark[f.at("baseline").get<std::string>()];
        if (f.at("baseline") == "new") EXPECT_EQ(f.at("vendors").at(1).at("id"), "V-6");
    }
    EXPECT_EQ(byMark, (std::map<std::string, int>{{"known", 3}, {"new", 1}}));

    const auto onlyNew = ofType(ndjson({now, "--baseline", dir.path("base.ndjson"), "--only-new"}), "finding");
    ASSERT_EQ(onlyNew.size(), 1u);
    EXPECT_EQ(onlyNew[0].at("kind"), "shared-bank");
    // Every flagged row of the run is still written.
    EXPECT_EQ(ofType(ndjson({now, "--baseline", dir.path("base.ndjson"), "--only-new"}), "row").size(), 6u);
}

TEST(Ndjson, UsageAndBaselineErrors) {
    TempDir dir;
    const std::string v = dir.file("v.csv", master(kRows));
    const std::string bad = dir.file(
        "bad.ndjson", "{\"type\":\"header\",\"schemaVersion\":2,\"tool\":\"corvanel\",\"content\":\"all\"}\nnot json\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"audit", v, "--format", "ndjson"}, 2, "--format ndjson needs --json OUT"},
        {{"audit", v, "--json", dir.path("o.json"), "--baseline", bad}, 2, "--baseline, --only-new and --findings-only need --format ndjson"},
        {{"audit", v, "--format", "ndjson", "--json", dir.path("o.json"), "--only-new"}, 2, "--only-new needs --baseline FILE"},
        {{"audit", v, "--format", "xml", "--json", dir.path("o.json")}, 2, "xml"},
        {{"audit", v, "--format", "ndjson", "--json", dir.path("o.json"), "--baseline", bad}, 1,
         "baseline " + bad + ": line 2 is not a JSON object"},
        {{"audit", v, "--format", "ndjson", "--json", bad, "--baseline", bad}, 2, "would overwrite the input"},
    };
    for (const auto& c : cases) {
        const auto o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.message << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("o.json")));
}

} // namespace
} // namespace corvanel::cli
