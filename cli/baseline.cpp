/*
 * Reads an earlier ndjson output into a map from 64-bit ids to finding or issue, then compares a
 * new run with it. readBaseline parses the header as a JSON tree, because several parts of it are
 * needed, and streams the later lines through LineFields, which keeps a few strings of each. Ids
 * from both sides meet as numbers: parseId decodes those in the text, while findingId and issueId
 * compute those of the run. markAgainst looks up the run's ids in the baseline, then walks the
 * baseline for ids the run no longer has.
 */
#include "baseline.hpp"

#include "ndjson_out.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace corvanel::cli {
namespace {

using json = nlohmann::json;

// What a finding or row line holds that a baseline needs, picked out of the line as it is parsed
// (a finding of a large group lists every vendor: no tree of it is built).
class LineFields : public nlohmann::json_sax<json> {
public:
    // vendor, reviewKind, subject and facts come from the issue's review object; readBaseline uses
    // them to rebuild the id of an issue in a legacy file.
    struct Issue {
        std::string id, kind, vendor, reviewKind, subject;
        std::vector<std::string> facts;
    };
    std::string type, id, kind, mark;
    std::vector<Issue> issues;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool string(string_t& value) override {
        // The number of open objects and arrays tells where a string stands: depth 1 is a field of
        // the line itself. In {"type":"row","issues":[{"id":"x"}]} the root, the array and the
        // issue are open when "x" arrives, so it passes inIssue(3).
        const size_t depth = frames_.size();
        // A line that is a bare string arrives with no frame open, where back() would be
        // undefined.
        const std::string& key = depth ? frames_.back().key : empty_;
        if (depth == 1) {
            if (key == "type") type = value;
            else if (key == "id") id = value;
            else if (key == "kind") kind = value;
            else if (key == "baseline") mark = value;
        } else if (inIssue(3)) {
            if (key == "id") issues.back().id = value;
            else if (key == "kind") issues.back().kind = value;
        } else if (inIssue(4) && frames_[2].key == "review") {
            if (key == "vendor") issues.back().vendor = value;
            else if (key == "kind") issues.back().reviewKind = value;
            else if (key == "subject") issues.back().subject = value;
        } else if (inIssue(5) && frames_[2].key == "review" && frames_[3].key == "facts") {
            // Kept in file order, since the first two facts take part in a rebuilt id.
            issues.back().facts.push_back(value);
        }
        return true;
    }
    bool start_object(std::size_t) override {
        frames_.push_back({true, {}});
        // Asked after the push, as the depth must include the object just opened. From here
        // issues.back() is the issue that the strings below it fill.
        if (inIssue(3)) issues.emplace_back();
        return true;
    }
    bool key(string_t& value) override {
        // The key stays in its frame while nested values are read, so that they can check the keys
        // of their parents.
        frames_.back().key = value;
        return true;
    }
    bool end_object() override {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        frames_.push_back({false, {}});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // One open object or array; the key of an array stays empty.
    struct Frame {
        bool object;
        std::string key;
    };
    // Within the object of one issue of a row line, at the given depth.
    bool inIssue(size_t depth) const {
        // The size test comes first and guards the indexing, so depth must be at least 3.
        return frames_.size() == depth && frames_[0].key == "issues" && !frames_[1].object && frames_[2].object;
    }
    std::vector<Frame> frames_;
    const std::string empty_;
};

std::runtime_error failure(const std::string& text) { return std::runtime_error(text); }

size_t countOf(const json& header, const char* part) {
    const auto lines = header.find("lines");
    // A negative or fractional count is refused too: the parser stores just whole numbers from
    // zero up as unsigned.
    if (lines == header.end() || !lines->is_object() || !lines->contains(part) || !(*lines)[part].is_number_unsigned())
        throw failure("its header does not count its lines (not an ndjson output of corvanel)");
    return (*lines)[part].get<size_t>();
}

} // namespace

// Takes exactly 16 lower-case hex digits of four bits each, so the value fills 64 bits without
// overflow. The last two digits of "000000000000001f" give 1, then 1 * 16 + 15 = 31. Capitals are
// refused, and id keeps its old value on failure.
bool parseId(std::string_view text, uint64_t& id) {
    if (text.size() != 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<uint64_t>(c - 'a' + 10);
        else return false;
    }
    id = v;
    return true;
}

// Findings and issues share one map, so the sort is compared as well: an id stored for an issue is
// not a known finding.
bool Baseline::hasFinding(uint64_t id) const {
    const auto it = entries.find(id);
    return it != entries.end() && it->second.of == Of::finding;
}

bool Baseline::hasIssue(uint64_t id) const {
    const auto it = entries.find(id);
    return it != entries.end() && it->second.of == Of::issue;
}

Baseline readBaseline(std::istream& in) {
    Baseline baseline;
    std::string text;
    size_t number = 0, findings = 0, rows = 0, resolved = 0;
    bool header = false, legacy = false, anyMark = false, anyKnown = false;
    json head;
    auto add = [&](const std::string& id, Baseline::Of of, const std::string& kind) {
        uint64_t value = 0;
        if (!parseId(id, value)) throw failure("line " + std::to_string(number) + " has no valid id");
        // emplace keeps the first entry of an id; a repeated one changes nothing here, though its
        // line is still counted.
        baseline.entries.emplace(value, Baseline::Entry{of, kind});
    };
    while (std::getline(in, text)) {
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!header) {
            head = json::parse(text, nullptr, false);
            if (head.is_discarded() || !head.is_object()) throw failure("line " + std::to_string(number) + " is not a JSON object");
            if (head.value("type", "") != "header" || head.value("tool", "") != "corvanel")
                throw failure("it does not begin with the header line of a corvanel ndjson output");
            // A header without a schemaVersion reads as 0 and is therefore treated as legacy.
            const int version = head.value("schemaVersion", 0);
            if (version > kNdjsonSchemaVersion) throw failure("it was written by a newer version of corvanel");
            legacy = version < 2;
            if (!legacy && head.value("content", "") != "all") {
                const size_t left = head.value("knownLeftOut", size_t{0});
                throw failure("it holds only the new findings of its run (written with --only-new; " + std::to_string(left) +
                              " known ones left out), so everything it leaves out would count as new again: use an "
                              "output written without --only-new as the baseline");
            }
            if (const auto inputs = head.find("inputs"); inputs != head.end() && inputs->is_array())
                for (const auto& i : *inputs)
                    if (i.is_object()) baseline.inputs.emplace_back(i.value("role", ""), i.value("file", ""));
            if (const auto mapping = head.find("columnMapping"); mapping != head.end() && mapping->is_object())
                for (const auto& [field, key] : mapping->items())
                    baseline.mapping.emplace_back(field, key.is_string() ? key.get<std::string>() : std::string());
            header = true;
            continue;
        }
        LineFields fields;
        // An array or a bare value is valid JSON but leaves type empty, so it is refused here as
        // well.
        if (!json::sax_parse(text, &fields) || fields.type.empty())
            throw failure("line " + std::to_string(number) + " is not a JSON object");
        if (fields.type == "finding") {
            ++findings;
            add(fields.id, Baseline::Of::finding, fields.kind);
            anyMark = anyMark || !fields.mark.empty();
            anyKnown = anyKnown || fields.mark == "known";
        } else if (fields.type == "row") {
            ++rows;
            for (const auto& issue : fields.issues) {
                if (!legacy) {
                    add(issue.id, Baseline::Of::issue, issue.kind);
                } else if (!issue.reviewKind.empty()) {
                    // Written before issues had ids: the id is made from what the line keys its review by.
                    const std::string_view f0 = issue.facts.size() > 0 ? std::string_view(issue.facts[0]) : "";
                    // A missing fact counts as empty text. The views point into issue.facts, which
                    // outlives the call below.
                    const std::string_view f1 = issue.facts.size() > 1 ? std::string_view(issue.facts[1]) : "";
                    // The computed id goes through text so that both schemas enter the map by way
                    // of add.
                    add(idText(issueId(issue.kind, issue.vendor, issue.subject, f0, f1)), Baseline::Of::issue, issue.kind);
                }
            }
        } else if (fields.type == "resolved") {
            // Counted for the comparison with the header but not stored: what was already gone in
            // that run cannot disappear again.
            ++resolved;
        }
    }
    // getline ends the loop at the end of the input and on a read error alike; bad() tells the
    // error apart.
    if (in.bad()) throw failure("it could not be read");
    if (!header) throw failure("it is empty (no header line)");
    if (legacy) {
        // An earlier version did not say whether a file holds all findings. One that marks findings
        // but none "known" may have been written with --only-new.
        if (anyMark && !anyKnown)
            throw failure("it was written by an earlier version with --baseline and may hold only new findings: use an "
                          "output written without --baseline as the baseline");
        return baseline;
    }
    // Reached from schema version 2 on. If the header counts 5 findings and the text stops after 3
    // whole lines, each line parsed well and this comparison alone notices the loss.
    const size_t wantFindings = countOf(head, "findings"), wantRows = countOf(head, "rows"), wantResolved = countOf(head, "resolved");
    if (findings != wantFindings || rows != wantRows || resolved != wantResolved)
        throw failure("it holds " + std::to_string(findings) + " findings and " + std::to_string(rows) +
                      " vendor lines, but its header counts " + std::to_string(wantFindings) + " and " +
                      std::to_string(wantRows) + " (a file cut short?)");
    return baseline;
}

// findingKnown and issueKnown run parallel to parts.findings and parts.issues: the flag at
// position i belongs to the element at i, so neither loop may skip an element.
BaselineMarks markAgainst(const AuditParts& parts, const Baseline& baseline, const std::string& file) {
    BaselineMarks marks;
    marks.file = file;
    std::unordered_map<uint64_t, bool> present;  // id -> is a finding
    marks.findingKnown.reserve(parts.findings.size());
    for (const FindingPart& f : parts.findings) {
        const uint64_t id = findingId(parts, f);
        marks.findingKnown.push_back(baseline.hasFinding(id));
        present.emplace(id, true);
    }
    marks.issueKnown.reserve(parts.issues.size());
    for (const IssuePart& issue : parts.issues) {
        const uint64_t id = issueId(parts, issue);
        marks.issueKnown.push_back(baseline.hasIssue(id));
        present.emplace(id, false);
    }
    for (const auto& [id, entry] : baseline.entries) {
        const bool finding = entry.of == Baseline::Of::finding;
        const auto it = present.find(id);
        // An id that the run has only as the other sort counts as gone, in line with hasFinding
        // and hasIssue.
        if (it == present.end() || it->second != finding) marks.resolved.push_back({finding, id, entry.kind});
    }
    // The map has no defined order, so sorting makes the list repeatable: findings first, then
    // issues, both by rising id.
    std::sort(marks.resolved.begin(), marks.resolved.end(), [](const auto& a, const auto& b) {
        return a.finding != b.finding ? a.finding : a.id < b.id;
    });
    return marks;
}

} // namespace corvanel::cli
