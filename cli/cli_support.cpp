/*
 * Holds helpers for the commands: reading an input with failures worded for the user, comparing
 * paths, and vetting output paths before work starts. checkPaths relies on sameFile, which asks
 * the file system first and falls back to leadsTo for files that do not exist yet. The
 * keep-until-exit flag is one setting for the whole process; holdUntilExit keeps what it is given
 * without testing it.
 */
#include "cli_support.hpp"

#include "cli_main.hpp"
#include "fileio/utf8_path.hpp"
#include "intake/intake.hpp"

#include <filesystem>

namespace corvanel::cli {
namespace {
bool keepUntilExit = false;
} // namespace

void keepResultsUntilExit(bool keep) { keepUntilExit = keep; }
bool keepingUntilExit() { return keepUntilExit; }

void holdUntilExit(std::shared_ptr<const void> item) {
    // Created on first use and never deleted, so no destructor at exit releases the items.
    static auto* const held = new std::vector<std::shared_ptr<const void>>;
    held->push_back(std::move(item));
}

std::string shownName(const std::string& path) { return path == "-" ? "stdin" : path; }

fileio::InputFile readInput(const std::string& label, const std::string& path) {
    try {
        return fileio::readInputFile(path, intake::kChosenFileMaxBytes);
    } catch (const fileio::FileTooLarge& e) {
        throw UserFailure{label + ": " + e.what()};
    } catch (const fileio::FileError& e) {
        throw UserFailure{label + ": " + e.reason()};
    }
}

namespace {

// Where a path leads: its links followed, also a last link to a file not written yet (which
// weakly_canonical leaves as it is).
std::filesystem::path leadsTo(std::filesystem::path p, std::error_code& ec) {
    namespace fs = std::filesystem;
    // The limit ends a ring of links such as a -> b -> a, which would otherwise loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code e;
        if (!fs::is_symlink(fs::symlink_status(p, e))) break;
        const fs::path target = fs::read_symlink(p, e);
        if (e) break;
        // A relative target counts from the folder of the link: out/last -> run.csv leads to
        // out/run.csv.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return fs::weakly_canonical(p, ec);
}

} // namespace

std::string delimiterHint(const std::string& label, const intake::DataTable& table) {
    // A table with a sheet name is left out, as a delimiter does not apply to it. A sole header
    // "id|name" gets the hint.
    if (table.columnCount() != 1 || table.sheetName || table.headers.empty()) return {};
    if (std::string_view(table.headers[0]).find('|') == std::string_view::npos) return {};
    return "corvanel: warning: " + label + " was read as one column, but its header holds '|': for a pipe-separated "
           "file use --delimiter '|'";
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // "-" stands for a stream, so reading and writing it at once is no clash; checkPaths counts
    // two outputs on it separately.
    if (a == "-" || b == "-") return false;
    std::error_code ec;
    // With ec passed, a missing file gives false instead of an exception, and the comparison below
    // decides.
    if (fs::equivalent(fileio::pathOf(a), fileio::pathOf(b), ec)) return true;
    // Not both existing: compare where they lead.
    std::error_code ea, eb;
    const auto ca = leadsTo(fileio::pathOf(a), ea);
    const auto cb = leadsTo(fileio::pathOf(b), eb);
    return !ea && !eb && ca == cb;
}

void checkPaths(const std::string& command, const std::vector<std::pair<std::string, std::string>>& outputs,
                const std::vector<std::string>& inputs) {
    namespace fs = std::filesystem;
    int toStandardOutput = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        // An empty path names no output.
        if (path.empty()) continue;
        toStandardOutput += path == "-";
        for (const auto& input : inputs)
            if (!input.empty() && sameFile(path, input))
                throw UsageError{option + " " + path + " would overwrite the input " + input, command};
        // Looking back at earlier outputs only tests each pair once.
        for (size_t j = 0; j < i; ++j)
            if (!outputs[j].second.empty() && sameFile(path, outputs[j].second))
                throw UsageError{outputs[j].first + " and " + option + " name the same file " + path, command};
    }
    if (toStandardOutput > 1) throw UsageError{"only one output can go to standard output (\"-\")", command};
    // A loop of its own, so that a usage error in any output (code 2) is told before a missing
    // folder (code 1).
    for (const auto& [option, path] : outputs) {
        if (path.empty() || path == "-") continue;
        std::error_code ec;
        const fs::path folder = fileio::pathOf(path).parent_path();
        // A bare file name has an empty parent path and lands in the working folder, so there is
        // nothing to check.
        if (!folder.empty() && !fs::is_directory(folder, ec))
            throw UserFailure{"Could not write " + path + ": the folder " + fileio::utf8Of(folder) + " does not exist"};
    }
}

} // namespace corvanel::cli
