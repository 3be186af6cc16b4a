/*
 * Defines the "reviews" subcommand and runs it: the review file is opened read-only, its history
 * is turned into CSV, and that text goes out as a single output.
 */
#include "reviews_command.hpp"

#include "cli_support.hpp"
#include "fileio/utf8_path.hpp"
#include "output_target.hpp"
#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"

#include <filesystem>

namespace corvanel::cli {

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
    // With an error_code, exists does not throw: a failed lookup returns false and ends in this
    // message too.
    if (!std::filesystem::exists(fileio::pathOf(options.path), ec)) throw UserFailure{"reviews " + options.path + ": No such file or directory"};
    try {
        const review::DecisionStore store(options.path, review::DecisionStore::ReadOnly{});
        // The CSV is complete before writeOutput starts, so a store that fails while being read
        // leaves the output path unopened.
        writeOutput(options.csvOut, outputs::reviewHistoryCsv(store.history()), out);
    } catch (const review::StoreError& e) {
        throw UserFailure{e.what()};
    }
    return 0;
}

} // namespace corvanel::cli
