#include "reviews_command.hpp"

#include "cli_support.hpp"
#include "fileio/utf8_path.hpp"
#include "output_target.hpp"
#include "outputs/outputs.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

namespace corvanel::cli {
namespace {

std::string isoTime(int64_t ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds{ms}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<seconds>(t - day)};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return text;
}

} // namespace

IssueTable reviewHistoryTable(const review::DecisionStore& store) {
    IssueTable table{"Review history", {"Vendor", "Issue", "Subject", "Status", "Note", "Reviewer", "Time", "In force"}, {}, {}};
    const auto history = store.history();
    // The last change of each issue is the one in force (the store replaces the current decision).
    std::map<std::tuple<std::string, std::string, std::string>, size_t> last;
    for (size_t i = 0; i < history.size(); ++i) last[{history[i].key.vendor, history[i].key.kind, history[i].key.subject}] = i;
    for (size_t i = 0; i < history.size(); ++i) {
        const auto& d = history[i];
        const bool inForce = last[{d.key.vendor, d.key.kind, d.key.subject}] == i;
        table.rows.push_back({d.key.vendor, d.key.kind, d.key.subject, std::string(review::statusName(d.status)), d.note,
                              d.user, isoTime(d.timeMs), inForce ? "yes" : ""});
        table.rowSeverities.push_back(std::nullopt);
    }
    return table;
}

CLI::App* addReviewsCommand(CLI::App& app, ReviewsOptions& options) {
    auto* reviews = app.add_subcommand("reviews", "Export the decisions of a review file and their history");
    reviews->add_option("FILE", options.path, "Review file (only read, never changed)")->required();
    reviews->add_option("--csv", options.csvOut, "Write every decision and change as CSV to OUT (\"-\" for standard output)")
        ->option_text("OUT")
        ->required();
    return reviews;
}

int runReviews(const ReviewsOptions& options, std::ostream& out) {
    checkPaths("reviews", {{"--csv", options.csvOut}}, {options.path});
    std::error_code ec;
    if (!std::filesystem::exists(fileio::pathOf(options.path), ec)) throw UserFailure{"reviews " + options.path + ": No such file or directory"};
    try {
        const review::DecisionStore store(options.path, review::DecisionStore::ReadOnly{});
        writeOutput(options.csvOut, outputs::csvFromTable(reviewHistoryTable(store)), out);
    } catch (const review::StoreError& e) {
        throw UserFailure{e.what()};
    }
    return 0;
}

} // namespace corvanel::cli
