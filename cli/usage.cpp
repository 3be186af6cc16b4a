/*
 * Builds the text of usage errors and finds the candidate a mistyped word probably meant. nearMiss
 * compares words without case or leading dashes and ranks them by editDistance; usageErrorText
 * joins the message, the command's usage line and a pointer to its help.
 */
#include "usage.hpp"

#include <algorithm>
#include <cctype>

namespace corvanel::cli {
namespace {

// Counts the edits between two words while keeping a single row of the table: row[j] is the
// distance from the first i characters of a to the first j of b. Since row[j] is overwritten as
// the loop moves on, diagonal keeps the previous row's value one column to the left. "audti"
// against "audit" gives 1.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap of two neighbours counts as one slip.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], diagonal);
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view withoutDashes(std::string_view s) {
    while (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return s;
}

} // namespace

std::optional<std::string> nearMiss(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string bare = lower(withoutDashes(word));
    // A word of dashes alone has nothing to compare.
    if (bare.empty()) return std::nullopt;
    // A short option nobody defined ("-V"): the long option it abbreviates.
    if (word.size() == 2 && word[0] == '-') {
        for (const auto& c : candidates)
            if (c.starts_with("--") && c.size() > 2 && lower(c.substr(2, 1)) == bare) return c;
        // A dash and one letter never reach the distance search, where a single letter would be
        // too little to go by.
        return std::nullopt;
    }
    std::optional<std::string> best;
    // Short words get one edit, since two would change most of their letters. "jsn" has three
    // letters, and "json" is one edit away, so it still matches.
    size_t bestDistance = bare.size() <= 3 ? 1 : 2;
    for (const auto& c : candidates) {
        const size_t d = editDistance(bare, lower(withoutDashes(c)));
        // The first match may be at the limit itself; later ones must be strictly closer, so of
        // equally near candidates the earliest wins.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

std::string usageLine(std::string_view command) {
    if (command == "read") return "Usage: corvanel read FILE [--delimiter CHAR] [--sheet NAME|N] [--encoding ENC] [--json OUT]";
    if (command == "audit")
        return "Usage: corvanel audit (VENDORS | --sample) [--delimiter CHAR] [--sheet NAME|N] [--encoding ENC] "
               "[--staff FILE] [--column FIELD=KEY]... [--require FIELD,...] "
               "[--json OUT [--format json|ndjson [--baseline FILE [--only-new]]]] [--csv OUT] "
               "[--report OUT] [--lang CODE] [--reviews FILE] [--fail-on SEVERITY] [--quiet] [--no-progress]";
    if (command == "reviews") return "Usage: corvanel reviews FILE --csv OUT";
    if (command == "completion") return "Usage: corvanel completion (bash | zsh)";
    // Reached for "" and for any command not named above.
    return "Usage: corvanel (read | audit | reviews | completion) ... | --help | --version";
}

std::string usageErrorText(const UsageError& error) {
    // An error without a command points to the program's own help.
    const std::string help = error.command.empty() ? "corvanel --help" : "corvanel " + error.command + " --help";
    return "corvanel: " + error.message + "\n" + usageLine(error.command) + "\nSee '" + help + "'.\n";
}

} // namespace corvanel::cli
