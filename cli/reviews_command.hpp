// `corvanel reviews FILE --csv OUT`: the decisions of a review file and their whole history as CSV.
#pragma once
#include "records/audit_result.hpp"
#include "review/decision_store.hpp"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace corvanel::cli {

struct ReviewsOptions {
    std::string path;
    std::string csvOut;
};

CLI::App* addReviewsCommand(CLI::App& app, ReviewsOptions& options);
// Reads the file without changing it (see DecisionStore's read-only open).
int runReviews(const ReviewsOptions& options, std::ostream& out);

} // namespace corvanel::cli
