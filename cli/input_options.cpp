/*
 * Declares the three options that override input detection on a command and, once parsing is done,
 * turns their raw texts into read options. CLI11 writes each value into the InputOptionTexts it
 * was bound to, so that struct must live until the parse is over. toReadOptions runs afterwards
 * and converts or rejects the delimiter and the encoding; the sheet passes through unchecked.
 */
#include "input_options.hpp"

#include <array>
#include <utility>

namespace corvanel::cli {
namespace {

constexpr std::array<std::pair<const char*, intake::TextEncoding>, 4> kEncodings = {{
    {"utf-8", intake::TextEncoding::utf8},
    {"utf-16", intake::TextEncoding::utf16},
    {"latin1", intake::TextEncoding::latin1},
    {"cp1252", intake::TextEncoding::cp1252},
}};

char toDelimiter(const std::string& text, const std::string& command) {
    // A tab is awkward to type in a shell, so it also has a name.
    if (text == "tab" || text == "\\t") return '\t';
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // the ASCII test.
    if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80 || text == "\"" || text == "\n" || text == "\r")
        throw UsageError{"--delimiter takes one ASCII character other than a double quote or a line end (or tab), not \"" +
                             text + "\"",
                         command};
    return text[0];
}

intake::TextEncoding toEncoding(const std::string& text, const std::string& command) {
    std::vector<std::string> names;
    for (const auto& [name, encoding] : kEncodings) {
        // The match is exact, so "UTF-8" in capitals is refused.
        if (text == name) return encoding;
        names.emplace_back(name);
    }
    // Reached only after every name failed to match, so names holds the full list for the
    // suggestion.
    const auto near = nearMiss(text, names);
    throw UsageError{"--encoding takes utf-8, utf-16, latin1 or cp1252, not \"" + text + "\"" +
                         (near ? " (did you mean " + *near + "?)" : ""),
                     command};
}

} // namespace

void addInputOptions(CLI::App& command, InputOptionTexts& texts, const std::string& subject) {
    command.add_option("--delimiter", texts.delimiter,
                       "Column delimiter of " + subject + " when it is text: one character, or tab (detected by default)")
        ->option_text("CHAR");
    command.add_option("--sheet", texts.sheet,
                       "Worksheet of " + subject + " when it is a workbook: its name, else its number from 1 "
                       "(the first by default)")
        ->option_text("NAME|N");
    command.add_option("--encoding", texts.encoding,
                       "Encoding of " + subject + " when it is text: utf-8, utf-16, latin1 or cp1252 (by default "
                       "UTF-16 with a byte-order mark, else UTF-8, else cp1252)")
        ->option_text("ENC");
}

intake::ReadOptions toReadOptions(const InputOptionTexts& texts, const std::string& command) {
    intake::ReadOptions options;
    // An empty text counts as not given: the option stays unset and toDelimiter never sees one.
    if (!texts.delimiter.empty()) options.delimiter = toDelimiter(texts.delimiter, command);
    options.sheet = texts.sheet;
    if (!texts.encoding.empty()) options.encoding = toEncoding(texts.encoding, command);
    return options;
}

} // namespace corvanel::cli
