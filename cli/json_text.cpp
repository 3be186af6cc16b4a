#include "json_text.hpp"

#include "text/byte_words.hpp"
#include "text/decode.hpp"

#include <nlohmann/json.hpp>

#include <charconv>

namespace corvanel::cli {
namespace {

// The end of the run of printable ASCII other than '"' and '\\' that starts at `at`; eight bytes
// at a time while they last.
size_t plainPrefix(std::string_view s, size_t at) {
    using namespace text::words;
    for (; at + 8 <= s.size(); at += 8) {
        const uint64_t v = load(s.data() + at);
        // Bytes of 0x80 and above, below 0x20 (v - 0x20 borrows or v has its high bit set), '"' or '\\'.
        const uint64_t special = (v | ((v - repeated(0x20)) & ~v)) & kHighs;
        if (special | bytesEqual(v, '"') | bytesEqual(v, '\\')) break;
    }
    while (at < s.size()) {
        const auto c = static_cast<unsigned char>(s[at]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++at;
    }
    return at;
}

// Appends `s` as dump writes a string: quoted, UTF-8 kept, '"', '\\' and control characters escaped
// (\b \f \n \r \t, others as lowercase \u00XX). Returns false, appending nothing, when `s` is not
// well-formed UTF-8: those texts take nlohmann's replacement path. Most texts are printable ASCII
// with a few multi-byte characters, so unescaped stretches are copied whole.
bool appendEscaped(std::string& out, std::string_view s) {
    const size_t before = out.size();
    out += '"';
    size_t run = 0;  // start of the stretch not yet copied
    for (size_t at = 0; at < s.size();) {
        at = plainPrefix(s, at);
        if (at == s.size()) break;
        const auto c = static_cast<unsigned char>(s[at]);
        if (c >= 0x80) {
            const size_t length = text::utf8CharLength(s, at);
            if (length == 0) {
                out.resize(before);
                return false;
            }
            at += length;
            continue;
        }
        out.append(s.substr(run, at - run));
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
        run = ++at;
    }
    out.append(s.substr(run));
    out += '"';
    return true;
}

} // namespace

void appendJsonString(std::string& out, std::string_view s) {
    if (!appendEscaped(out, s)) {
        // nlohmann's serializer replaces ill-formed UTF-8 exactly as dump does.
        out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

void CompactJson::number(double d) {
    value();
    out_ += nlohmann::json(d).dump();
}

} // namespace corvanel::cli
