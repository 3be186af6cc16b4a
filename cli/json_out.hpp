// JSON texts of tables and results for the command-line program. Written straight out in pieces of
// about a megabyte (no document tree, no whole text), so a 200,000-row result costs little beyond itself.
// The layout equals nlohmann::json::dump(2): two-space indent, "[]"/"{}" for empty containers,
// UTF-8 kept as is (ill-formed bytes replaced), a newline at the end.
#pragma once
#include "intake/data_table.hpp"
#include "records/tool_descriptor.hpp"
#include "review/decision_index.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace corvanel::cli {

using JsonSink = std::function<void(std::string_view)>;

void writeTableJson(const intake::DataTable& table, const JsonSink& sink);
// An issue of the result (in AuditParts::issues order) with the status a review file gives it.
struct ReviewedIssue {
    std::string_view kind, subject;
    review::Applied applied;
};

// With `reviews`, the text gains a last member "reviews": per issue-table row its vendor key and each
// issue's kind, subject, status and whether its facts changed since the decision.
void writeAuditJson(const ColumnChoices& choices, const AuditResult& result, const JsonSink& sink,
                    const std::vector<ReviewedIssue>* reviews = nullptr);

// The whole text at once.
std::string tableJsonText(const intake::DataTable& table);
std::string auditJsonText(const ColumnChoices& choices, const AuditResult& result);

} // namespace corvanel::cli
