// `corvanel reviews FILE --csv OUT`: the decisions of a review file and their whole history as CSV.
#pragma once
#include "records/audit_result.hpp"
#include "review/decision_store.hpp"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace corvanel::cli {

// Every recorded change, oldest first, as a table: Vendor, Issue, Subject, Status, Note, Reviewer,
// Time (UTC, ISO 8601), In force ("yes" on the change that is the issue's current decision).
IssueTable reviewHistoryTable(const review::DecisionStore& store);

struct ReviewsOptions {
    std::string path;
    std::string csvOut;
};

CLI::App* addReviewsCommand(CLI::App& app, ReviewsOptions& options);
// Reads the file without changing it (see DecisionStore's read-only open).
int runReviews(const ReviewsOptions& options, std::ostream& out);

} // namespace corvanel::cli
