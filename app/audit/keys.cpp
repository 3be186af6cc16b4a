/*
 * Reduces cells to the text under which they are compared, and tests them for a personal mail
 * domain. Address and name keys are first lower-cased and collapsed, because the word walk relies
 * on single spaces and no blank ends. The address key then drops words in place, while the name
 * key copies the words it keeps. The mail test reads the raw cell, since collapsing would lose the
 * "@" and the dot.
 */
#include "audit/keys.hpp"

#include "text/unicode.hpp"

#include <array>
#include <cstring>

namespace corvanel::audit {
namespace {

bool isStreetWord(std::string_view w) { return w == "road" || w == "rd" || w == "street" || w == "st"; }

bool isStopWord(std::string_view w) {
    static constexpr std::array<std::string_view, 16> kStopWords = {
        "inc", "llc", "ltd", "limited", "co", "corp", "corporation", "company",
        "pvt", "private", "plc", "gmbh", "sa", "the", "and", "smc"};
    for (auto s : kStopWords)
        if (s == w) return true;
    return false;
}

// Calls f(word) for each space-separated word of a collapsed key (single spaces, no ends).
template <class F>
void forEachWord(std::string_view collapsed, F f) {
    size_t start = 0;
    while (start < collapsed.size()) {
        size_t end = collapsed.find(' ', start);
        if (end == std::string_view::npos) end = collapsed.size();
        f(collapsed.substr(start, end - start));
        start = end + 1;
    }
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

} // namespace

std::string identifierKey(std::string_view cell) { return text::lowerAlnum(cell); }

void identifierKeyTo(std::string_view cell, std::string& out) { text::lowerAlnumTo(cell, out); }

std::string addressKey(std::string_view cell) {
    std::string out;
    addressKeyTo(cell, out);
    return out;
}

void addressKeyTo(std::string_view cell, std::string& out) {
    text::lowerCollapseTo(cell, out);
    // Words are separated by exactly one space, so removing a word keeps both of its neighbouring
    // spaces: "5 hill road leeds" becomes "5 hill  leeds". Done in place: what is kept never gets
    // ahead of what is read.
    size_t kept = 0;
    // Not the same as kept == 0: after a removed first word the next one still gets its space, so
    // "road 5" becomes " 5".
    bool first = true;
    forEachWord(out, [&](std::string_view w) {
        if (!first) out[kept++] = ' ';
        first = false;
        if (isStreetWord(w)) return;
        std::memmove(out.data() + kept, w.data(), w.size());
        kept += w.size();
    });
    // Shortened only after the walk, whose words are views into this same buffer.
    out.resize(kept);
}

std::string nameKey(std::string_view cell) {
    const std::string collapsed = text::lowerCollapse(cell);
    std::string out;
    out.reserve(collapsed.size());
    forEachWord(collapsed, [&](std::string_view w) {
        // If every word is dropped the key is empty, and matching puts such a row in no group.
        if (w.empty() || isStopWord(w)) return;
        if (!out.empty()) out.push_back(' ');
        out.append(w);
    });
    return out;
}

bool hasPersonalEmailDomain(std::string_view cell) {
    static constexpr std::array<std::string_view, 7> kProviders = {"gmail",  "yahoo",  "hotmail", "outlook",
                                                                   "live",   "icloud", "proton"};
    for (size_t at = cell.find('@'); at != std::string_view::npos; at = cell.find('@', at + 1)) {
        std::string_view rest = cell.substr(at + 1);
        for (auto provider : kProviders) {
            if (rest.size() <= provider.size() || rest[provider.size()] != '.') continue;
            bool same = true;
            for (size_t k = 0; k < provider.size() && same; ++k) same = asciiLower(rest[k]) == provider[k];
            if (same) return true;
        }
    }
    return false;
}

} // namespace corvanel::audit
