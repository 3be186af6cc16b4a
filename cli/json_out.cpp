/*
 * Streams tables and audit results to a sink as indented JSON. The two write functions walk their
 * data in output order and call PrettyJson, which appends to one buffer, hands it over once it has
 * grown large and places commas and indentation by a flag per open container. Inside an object
 * each value needs its key first, begins and ends must match, and finish() has to come last, since
 * it delivers what is still buffered. The two text functions use the same writers with a sink that
 * appends to a string.
 */
#include "json_out.hpp"

#include "json_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvanel::cli {
namespace {

// A pretty-printing JSON writer with the layout of nlohmann::json::dump(2). Containers learn whether
// they are empty only when their first member arrives, so the line break is written then.
class PrettyJson {
public:
    // The sink is kept by reference and must outlive the writer.
    explicit PrettyJson(const JsonSink& sink) : sink_(sink) {}
    // Hands the rest of the text to the sink, ending it with a newline.
    void finish() {
        out_ += '\n';
        sink_(out_);
        out_.clear();
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view k) {
        member();
        quoted(k);
        out_ += ": ";
        // Makes the next member() call return early, so the value, or the bracket that opens a
        // container, stays on the key's line without a comma.
        afterKey_ = true;
    }
    void string(std::string_view s) {
        member();
        quoted(s);
    }
    void null() {
        member();
        out_ += "null";
    }
    void boolean(bool b) {
        member();
        out_ += b ? "true" : "false";
    }
    template <class T>
    void optionalString(const std::optional<T>& s) {
        if (s) {
            string(*s);
        } else {
            null();
        }
    }
    template <class List>
    void stringArray(const List& items) {
        beginArray();
        for (const auto& s : items) string(s);
        endArray();
    }

private:
    void open(char c) {
        member();
        out_ += c;
        empty_.push_back(true);
    }
    void close(char c) {
        const bool wasEmpty = empty_.back();
        empty_.pop_back();
        // The flag is popped before the line break, so the closing bracket is indented like the
        // line that opened the container. An empty one gets no break and comes out as [] or {}.
        if (!wasEmpty) newline();
        out_ += c;
    }
    // Called before every value or key: a key's value follows on the same line; anything else starts
    // a new, indented line after a comma when it is not the container's first member.
    void member() {
        // Checked before appending, so a piece may pass kChunk by the length of the last value.
        // The view given to the sink points into out_, which is cleared next: a sink that needs
        // the text later must copy it.
        if (out_.size() >= kChunk) {
            sink_(out_);
            out_.clear();
        }
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (empty_.empty()) return;  // the top-level value
        if (!empty_.back()) out_ += ',';
        empty_.back() = false;
        newline();
    }
    void newline() {
        static constexpr std::string_view kIndented = "\n                                                                ";
        // Two spaces per open container: with two open, width is 4 and five characters are copied,
        // the line feed and four spaces. Levels too deep for the literal are padded in the other
        // branch.
        const size_t width = 2 * empty_.size();
        if (width < kIndented.size()) {
            out_.append(kIndented.substr(0, width + 1));
        } else {
            out_ += '\n';
            out_.append(width, ' ');
        }
    }
    void quoted(std::string_view s) {
        appendJsonString(out_, s);
    }

    static constexpr size_t kChunk = 1 << 20;
    const JsonSink& sink_;
    std::string out_;  // text not yet handed to the sink
    // One entry per open container, innermost last: true until its first member arrives.
    std::vector<bool> empty_;
    bool afterKey_ = false;
};

} // namespace

void writeTableJson(const intake::DataTable& table, const JsonSink& sink) {
    PrettyJson j(sink);
    j.beginObject();
    j.key("fileName");
    j.string(table.fileName);
    j.key("sheetName");
    j.optionalString(table.sheetName);
    j.key("headers");
    j.stringArray(table.headers);
    j.key("columns");
    j.stringArray(table.columns);
    j.key("rows");
    j.beginArray();
    for (size_t r = 0; r < table.rowCount(); ++r) {
        j.beginArray();
        for (size_t c = 0; c < table.columnCount(); ++c) j.string(table.cell(r, c));
        j.endArray();
    }
    j.endArray();
    j.endObject();
    j.finish();
}

void writeAuditJson(const ColumnChoices& choices, const AuditResult& result, const JsonSink& sink,
                    const std::vector<ReviewedIssue>* reviews) {
    PrettyJson j(sink);
    j.beginObject();
    j.key("columnChoices");
    j.beginObject();
    for (const auto& [field, key] : choices) {
        j.key(field);
        // An empty key is written as an empty string here, whereas the ndjson header writes null
        // for it.
        j.string(key);
    }
    j.endObject();
    j.key("result");
    j.beginObject();
    j.key("metrics");
    j.beginArray();
    for (const auto& m : result.metrics) {
        j.beginObject();
        j.key("label");
        j.string(m.label);
        j.key("value");
        j.string(m.value);
        j.key("tone");
        j.string(toneName(m.tone));
        j.endObject();
    }
    j.endArray();
    j.key("summary");
    j.string(result.summary);
    j.key("findings");
    j.beginArray();
    for (const auto& f : result.findings) {
        j.beginObject();
        j.key("severity");
        j.string(severityName(f.severity));
        j.key("title");
        j.string(f.title);
        j.key("detail");
        j.string(f.detail);
        j.key("amount");
        j.optionalString(f.amount);
        j.endObject();
    }
    j.endArray();
    j.key("tables");
    j.beginArray();
    for (const auto& t : result.tables) {
        j.beginObject();
        j.key("title");
        j.string(t.title);
        j.key("columns");
        j.stringArray(t.columns);
        j.key("rows");
        j.beginArray();
        for (const auto& row : t.rows) j.stringArray(row);
        j.endArray();
        j.key("rowSeverities");
        j.beginArray();
        for (const auto& s : t.rowSeverities) {
            // A row without a severity still takes an entry, so the array stays aligned with
            // rowSeverities.
            if (s) {
                j.string(severityName(*s));
            } else {
                j.null();
            }
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.endObject();
    // A null pointer leaves the member out. Otherwise the vector needs an entry for each of
    // parts.issues, since it is indexed by issue position.
    if (reviews) {
        // One entry per row of the issue table, in its order: each issue's status in the review file.
        j.key("reviews");
        j.beginArray();
        const AuditParts& parts = result.parts;
        // A row's issues are contiguous in parts.issues: find where each row's run starts.
        std::vector<uint32_t> firstIssue(parts.vendorCount, UINT32_MAX);
        // Going backwards, the last write for a row is its lowest index: with issues of rows 5, 5,
        // 2, row 5 is set to 1 and then to 0. Rows without issues keep UINT32_MAX.
        for (size_t i = parts.issues.size(); i-- > 0;) firstIssue[parts.issues[i].row] = static_cast<uint32_t>(i);
        for (const RowPart& row : parts.rows) {
            size_t next = firstIssue[row.row];
            j.beginObject();
            j.key("vendor");
            j.string(parts.vendorKeys[row.row]);
            j.key("issues");
            j.beginArray();
            // A start of UINT32_MAX fails the size test, so a row without issues gets an empty
            // array; the second test stops at the next row's run.
            for (; next < parts.issues.size() && parts.issues[next].row == row.row; ++next) {
                const ReviewedIssue& r = (*reviews)[next];
                j.beginObject();
                j.key("kind");
                j.string(r.kind);
                j.key("subject");
                j.string(r.subject);
                j.key("status");
                j.string(review::statusName(r.applied.status));
                j.key("changedSinceReview");
                j.boolean(r.applied.changedSinceReview);
                j.endObject();
            }
            j.endArray();
            j.endObject();
        }
        j.endArray();
    }
    j.endObject();
    j.finish();
}

std::string tableJsonText(const intake::DataTable& table) {
    std::string out;
    writeTableJson(table, [&](std::string_view text) { out += text; });
    return out;
}

std::string auditJsonText(const ColumnChoices& choices, const AuditResult& result) {
    std::string out;
    writeAuditJson(choices, result, [&](std::string_view text) { out += text; });
    return out;
}

} // namespace corvanel::cli
