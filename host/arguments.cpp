/*
 * Turns the UTF-16 command line into the argc/argv pair handed to the application library. The
 * program's own path is dropped, each remaining argument is converted on its own, and the
 * resulting texts then move into the object that keeps them alive behind the pointers.
 */
#include "arguments.hpp"

#include <algorithm>

#include "text/decode.hpp"

namespace corvanel::host {
namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string argumentToUtf8(std::u16string_view units) {
    units = units.substr(0, std::min(units.size(), kMaxArgumentUnits));
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (isHighSurrogate(u)) {
            if (i + 1 == units.size() || !isLowSurrogate(units[i + 1])) return {};
            const char16_t low = units[++i];
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            text::appendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
        } else if (isLowSurrogate(u)) {
            return {};
        } else {
            text::appendUtf8(out, u);
        }
    }
    return out;
}

std::vector<std::string> entryArguments(const std::vector<std::u16string_view>& commandLine) {
    std::vector<std::string> texts;
    if (commandLine.size() > 1) texts.reserve(commandLine.size() - 1);
    // A malformed argument still takes its place as "", so later ones keep their positions.
    for (std::size_t i = 1; i < commandLine.size(); ++i) texts.push_back(argumentToUtf8(commandLine[i]));
    return texts;
}

EntryArguments::EntryArguments(std::vector<std::string> texts) : texts_(std::move(texts)) {
    pointers_.reserve(texts_.size() + 1);
    // Taken only after texts_ has its final contents, because moving a short string can move its
    // characters.
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
}

}  // namespace corvanel::host
