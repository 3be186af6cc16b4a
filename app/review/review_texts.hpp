// The wording of the Review page's texts: statuses, issue-kind chips, the reviewed line under the
// metrics, a cluster's title and the lines that say why an issue was raised. English templates with
// named placeholders, rendered like the audit's texts (audit/texts.hpp): a translated rendering
// passes TextStyle::wording (a catalog lookup) and TextStyle::number.
#pragma once
#include "audit/texts.hpp"
#include "review/review_table.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::review {

namespace wording {
inline constexpr std::string_view kOpen = "Open";
inline constexpr std::string_view kConfirmed = "Confirmed";
inline constexpr std::string_view kNotAnIssue = "Not an issue";
inline constexpr std::string_view kMixed = "Mixed";
inline constexpr std::string_view kChanged = "Changed since review";
inline constexpr std::string_view kKindSharedTax = kindInfo(PartKind::sharedTax).chip;
inline constexpr std::string_view kKindSharedBank = kindInfo(PartKind::sharedBank).chip;
inline constexpr std::string_view kKindSharedPhone = kindInfo(PartKind::sharedPhone).chip;
inline constexpr std::string_view kKindSharedAddress = kindInfo(PartKind::sharedAddress).chip;
inline constexpr std::string_view kKindSharedEmail = kindInfo(PartKind::sharedEmail).chip;
inline constexpr std::string_view kKindLookalike = kindInfo(PartKind::lookalike).chip;
inline constexpr std::string_view kKindMissingTax = kindInfo(PartKind::missingTax).chip;
inline constexpr std::string_view kKindMissingBank = kindInfo(PartKind::missingBank).chip;
inline constexpr std::string_view kKindPersonalEmail = kindInfo(PartKind::personalEmail).chip;
inline constexpr std::string_view kKindEmployeeBank = kindInfo(PartKind::employeeBank).chip;
inline constexpr std::string_view kKindEmployeePhone = kindInfo(PartKind::employeePhone).chip;
inline constexpr std::string_view kKindEmployeeAddress = kindInfo(PartKind::employeeAddress).chip;
inline constexpr std::string_view kReviewedLine = "{reviewed} reviewed: {dismissed} not an issue, {confirmed} confirmed";
inline constexpr std::string_view kClusterTitle = "{n} vendors look alike";
inline constexpr std::string_view kWhySharedValue = "Shared value: {value}";
inline constexpr std::string_view kWhyOthers = "Other vendors with this value";
inline constexpr std::string_view kWhyNameKeys = "Compared name keys: {name} and {other}";
inline constexpr std::string_view kWhyDistance = "Edit distance {distance}, {percent}% similar";
inline constexpr std::string_view kWhyEmployee = "Employee {employee}, field {field}";
inline constexpr std::string_view kWhyEmployeeValue = "Matched value: {value}";
inline constexpr std::string_view kDecidedBy = "Decided by {user}, {time}";
} // namespace wording

// Every template above, with where it shows. Static storage.
std::span<const audit::Template> reviewTemplates();

// Labels, worded by `style` (English by default).
std::string_view statusText(Status s, const audit::TextStyle& style = {});
std::string_view rowStatusText(RowStatus s, const audit::TextStyle& style = {});
// The chip of a kind; lookalikeMore and lookalikeTail read as the look-alike chip.
std::string_view kindText(PartKind k, const audit::TextStyle& style = {});

// "1,203 reviewed: 1,150 not an issue, 53 confirmed" (counts grouped by thousands).
std::string reviewedLine(const ReviewCounts& counts, const audit::TextStyle& style = {});
// "7 vendors look alike".
std::string clusterTitle(size_t vendors, const audit::TextStyle& style = {});
// The lines that say why an issue was raised, in order: the shared value and the heading of the
// other vendors (shown as links below it); the compared name keys and their distance; the employee
// and the field. Empty for kinds that need no explanation.
std::vector<std::string> whyLines(const IssueDetail& issue, const audit::TextStyle& style = {});
// "Decided by ana, 2025-03-07 14:05 UTC"; empty for an issue never decided.
std::string decidedLine(const IssueDetail& issue, const audit::TextStyle& style = {});

// A decision's time: "2025-03-07 14:05 UTC" (UTC, to the minute; never translated).
std::string decisionTime(int64_t timeMs);
// The same for files: ISO 8601 in UTC to the second, four-digit years, "2025-03-07T14:05:59Z".
std::string decisionTimeIso(int64_t timeMs);

} // namespace corvanel::review
