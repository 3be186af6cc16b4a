/*
 * Turns a raw command line into UTF-8 texts and sorts those texts into files to open, a help or
 * version request, and leftovers. entryArguments drops the program element and converts the rest,
 * giving the list of texts that both readDeskCommand and EntryArguments take. Malformed or surplus
 * input ends as an empty text or an ignored entry, not as an error.
 */
#include "arguments/arguments.hpp"

#include <algorithm>

#include "text/decode.hpp"

namespace corvanel::arguments {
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
            // The end test comes first, so units[i + 1] is never read past the view.
            if (i + 1 == units.size() || !isLowSurrogate(units[i + 1])) return {};
            const char16_t low = units[++i];
            // Each half carries ten bits of the offset above 0x10000: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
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
    // On an empty command line size() - 1 would wrap around to a huge reserve.
    if (commandLine.size() > 1) texts.reserve(commandLine.size() - 1);
    for (std::size_t i = 1; i < commandLine.size(); ++i) texts.push_back(argumentToUtf8(commandLine[i]));
    return texts;
}

DeskCommand readDeskCommand(const std::vector<std::string>& arguments) {
    DeskCommand command;
    bool filesOnly = false;
    for (const std::string& argument : arguments) {
        if (!filesOnly && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--") {
                filesOnly = true;
            } else if (command.kind != DeskCommand::Kind::open) {
                // Once help or version is chosen, later options are dropped without being listed
                // in `ignored`, while files are still collected: "--help --foo a.csv" gives help,
                // one file and nothing ignored.
                continue;
            } else if (argument == "-h" || argument == "--help") {
                command.kind = DeskCommand::Kind::help;
            } else if (argument == "--version") {
                command.kind = DeskCommand::Kind::version;
            } else {
                command.ignored.push_back(argument);
            }
        } else if (argument.empty() || command.files.size() == kMaxOpenFiles) {
            // Empty texts land here even after "--", so `files` never holds an empty name.
            command.ignored.push_back(argument);
        } else {
            command.files.push_back(argument);
        }
    }
    return command;
}

std::string programName(std::string_view argv0) {
    const std::size_t slash = argv0.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
    if (name.size() > 4) {
        // Only this copy is lower-cased, so "Desk.EXE" becomes "Desk" with its own capitals kept.
        std::string ending = name.substr(name.size() - 4);
        for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ending == ".exe") name.resize(name.size() - 4);
    }
    // The name is empty when argv0 is empty or ends in a separator, as in "/opt/".
    return name.empty() ? std::string("corvanel_desk") : name;
}

std::string deskUsage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [OPTION]... [--] [VENDORS [STAFF]]\n"
           "Open the Corvanel window, which audits a vendor master for fraud signals and data-quality\n"
           "problems.\n"
           "\n"
           "VENDORS is loaded as the vendor master and STAFF as the employee list, as if each had been\n"
           "chosen in the window (CSV, TSV, TXT or XLSX, 20 MiB at most). Opening a file with Corvanel\n"
           "from a file manager does the same. Further files and unknown options are ignored.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  --version      show the version and exit\n"
           "  --             take every later argument as a file\n"
           "\n"
           "Exit status: 0 when the window is closed; 1, with a message, when the window system, the\n"
           "graphics or the application library cannot start.\n"
           "\n"
           "The command-line program corvanel runs the same audit without a window.\n";
}

EntryArguments::EntryArguments(std::vector<std::string> texts) : texts_(std::move(texts)) {
    // The pointers are taken from texts_, not from the parameter, which has been moved from. They
    // stay valid only while texts_ is left unchanged, since short strings may keep their
    // characters inside the string object itself.
    pointers_.reserve(texts_.size() + 1);
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
}

}  // namespace corvanel::arguments
