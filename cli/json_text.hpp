// JSON text written straight into a string, as nlohmann::json::dump writes it, without a document
// tree: quoted strings, and compact one-line objects for ndjson.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::cli {

// Appends `s` as dump writes a string: quoted, UTF-8 kept, '"', '\\' and control characters escaped
// (\b \f \n \r \t, others as lowercase \u00XX), ill-formed UTF-8 replaced by U+FFFD.
void appendJsonString(std::string& out, std::string_view s);

// A compact JSON writer (dump(-1) layout: no spaces) appending to a string.
class CompactJson {
public:
    explicit CompactJson(std::string& out) : out_(out) {}
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view k) {
        separate();
        appendJsonString(out_, k);
        out_ += ':';
        afterKey_ = true;
    }
    void string(std::string_view s) {
        value();
        appendJsonString(out_, s);
    }
    void number(uint64_t n) {
        value();
        out_ += std::to_string(n);
    }
    void number(int64_t n) {
        value();
        out_ += std::to_string(n);
    }
    // As dump writes a double: the shortest text that reads back as it, ".0" added to whole numbers.
    void number(double d);
    void null() {
        value();
        out_ += "null";
    }
    // Members in one go: key then string.
    void member(std::string_view k, std::string_view s) {
        key(k);
        string(s);
    }

private:
    void open(char c) {
        value();
        out_ += c;
        first_.push_back(true);
    }
    void close(char c) {
        first_.pop_back();
        out_ += c;
    }
    void value() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        separate();
    }
    void separate() {
        if (first_.empty()) return;
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
    std::string& out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace corvanel::cli
