// The wording of the audit's texts: one list of templates with named placeholders, and the renderer
// that fills them from a result's parts. The English texts of a result are this renderer's output
// with the English templates; a translated rendering passes the same parts through translated
// templates (TextStyle::wording) and the language's numbers (TextStyle::number).
#pragma once
#include "records/audit_parts.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace corvanel::audit {

// The English templates (those of each kind's issue and finding title live in records/issue_kinds.hpp,
// named here too). Placeholders: {vendors} a list of vendor labels, {vendor} and {other} one
// vendor label, {employee} an employee label, {column} a column key, {n} a count, {percent} a whole
// percentage, {flagged} and {total} counts of vendors. Labels, keys and values are never translated.
namespace wording {
inline constexpr std::string_view kSharesTax = kindInfo(PartKind::sharedTax).issue;
inline constexpr std::string_view kSharesBank = kindInfo(PartKind::sharedBank).issue;
inline constexpr std::string_view kSharesPhone = kindInfo(PartKind::sharedPhone).issue;
inline constexpr std::string_view kSharesAddress = kindInfo(PartKind::sharedAddress).issue;
inline constexpr std::string_view kSharesEmail = kindInfo(PartKind::sharedEmail).issue;
inline constexpr std::string_view kLooksLike = kindInfo(PartKind::lookalike).issue;
inline constexpr std::string_view kLooksLikeOneMore = "Name looks like {n} more vendor";
inline constexpr std::string_view kLooksLikeMore = kindInfo(PartKind::lookalikeMore).issue;
inline constexpr std::string_view kNoTax = kindInfo(PartKind::missingTax).issue;
inline constexpr std::string_view kNoBank = kindInfo(PartKind::missingBank).issue;
inline constexpr std::string_view kPersonalEmail = kindInfo(PartKind::personalEmail).issue;
inline constexpr std::string_view kMatchesEmployee = kind_wording::kMatchesEmployee;
inline constexpr std::string_view kShareTaxTitle = kindInfo(PartKind::sharedTax).findingTitle;
inline constexpr std::string_view kShareBankTitle = kindInfo(PartKind::sharedBank).findingTitle;
inline constexpr std::string_view kSharePhoneTitle = kindInfo(PartKind::sharedPhone).findingTitle;
inline constexpr std::string_view kShareAddressTitle = kindInfo(PartKind::sharedAddress).findingTitle;
inline constexpr std::string_view kShareEmailTitle = kindInfo(PartKind::sharedEmail).findingTitle;
inline constexpr std::string_view kDuplicateTitle = kind_wording::kDuplicateTitle;
inline constexpr std::string_view kDuplicateDetail = "{vendor} \u2248 {other} ({percent}% similar)";
inline constexpr std::string_view kMorePairs = "\u2026 and {n} more pairs of look-alike names";
inline constexpr std::string_view kEmployeeTitle = kind_wording::kEmployeeTitle;
inline constexpr std::string_view kEmployeeDetail =
    "Same {column} as employee {employee}. Check for a conflict of interest or a ghost vendor.";
// Lists of vendors: items in an issue joined by kIssueListSeparator, in a finding's detail by
// kFindingListSeparator; names beyond the bound end the list as separator + kListTail.
inline constexpr std::string_view kIssueListSeparator = ", ";
inline constexpr std::string_view kFindingListSeparator = " \u00B7 ";
inline constexpr std::string_view kListTail = "\u2026 and {n} more";
// A row's details: its issues joined by kDetailsSeparator, issues beyond the size bound counted.
inline constexpr std::string_view kDetailsSeparator = "; ";
inline constexpr std::string_view kOneMoreIssue = "\u2026 and {n} more issue";
inline constexpr std::string_view kMoreIssues = "\u2026 and {n} more issues";
inline constexpr std::string_view kSummary =
    "{flagged} of {total} vendors need attention: duplicates, shared bank accounts or tax IDs, missing details. "
    "Merge true duplicates and verify bank details before the next payment run.";
inline constexpr std::string_view kSummaryWithStaff =
    "{flagged} of {total} vendors need attention: duplicates, shared bank accounts or tax IDs, missing details "
    "and matches with employee records. Merge true duplicates and verify bank details before the next payment run.";
} // namespace wording

struct Template {
    std::string_view english;
    std::string_view context;  // where it shows, for whoever translates it
};

// Every template above, with where it shows. Static storage.
std::span<const Template> textTemplates();

// `tpl` with each "{name}" of `values` replaced by its value, appended to `out`
// (text::fillPlaceholders, the one way every template is filled).
void fill(std::string& out, std::string_view tpl,
          std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// How a rendering words its texts. Empty members give English.
struct TextStyle {
    // The template to use in place of an English one (a catalog lookup).
    std::function<std::string_view(std::string_view english)> wording;
    // A count as shown: `grouped` where English groups thousands ("9,980" in tails), else plain.
    std::function<std::string(uint64_t n, bool grouped)> number;
    // Each inserted label, key and value wrapped in U+2068 FIRST STRONG ISOLATE ... U+2069 POP
    // DIRECTIONAL ISOLATE, so a Latin vendor name inside right-to-left text (or the reverse) keeps its
    // own direction and does not pull the punctuation around it along.
    bool isolate = false;
};

inline constexpr std::string_view kIsolateOpen = "\u2068";
inline constexpr std::string_view kIsolateClose = "\u2069";

// Bounds of the English texts (see audit.hpp for why they exist).
inline constexpr size_t kNamedInIssue = 20;    // other vendors named in one "Shares ..." issue
inline constexpr size_t kNamedInFinding = 21;  // vendors named in a shared value's finding

// The texts of one issue, one finding and one table row. `parts.labels` must hold the label of every
// vendor row the part names.
std::string issueText(const AuditParts& parts, const IssuePart& issue, const TextStyle& style = {});
std::string findingTitle(const AuditParts& parts, const FindingPart& finding, const TextStyle& style = {});
std::string findingDetail(const AuditParts& parts, const FindingPart& finding, const TextStyle& style = {});
std::string summaryText(const AuditParts& parts, const TextStyle& style = {});

// How many issues an issue part stands for (a counted "N more" stands for N).
inline uint32_t issueWeight(const IssuePart& issue) { return issue.kind == PartKind::lookalikeMore ? issue.ref : 1; }

// The details of one table row from its issues (in order): the issues joined while they fit in
// `maxBytes` (the first cut to fit), the rest counted in a tail. `folded` receives how many issues
// the tail counts.
std::string rowDetails(const AuditParts& parts, std::span<const IssuePart> issues, size_t maxBytes,
                       const TextStyle& style = {}, uint32_t* folded = nullptr);

// The issues of the table's row `tableRow` (AuditParts::rows order).
std::span<const IssuePart> issuesOfRow(const AuditParts& parts, size_t tableRow);

// What a review decision about an issue rests on: the vendor's key (ID, or name key without an ID
// column), the kind code, a subject where a vendor can have several issues of one kind (the other
// vendor's key of a look-alike, the employee's key of a match; empty otherwise), and the facts to
// fingerprint (the shared value's key; the two compared name keys; the employee's key).
struct IssueFacts {
    std::string_view vendor;
    std::string_view kind;
    std::string_view subject;
    std::string_view facts[2];
};
IssueFacts issueFacts(const AuditParts& parts, const IssuePart& issue);

// Whole-number Levenshtein distance between two name keys as the look-alike check compares them
// (spaces ignored).
size_t nameKeyDistance(std::string_view a, std::string_view b);

// `text` when it has at most `limit` bytes, else its longest start of at most limit - 3 bytes that
// ends on a character boundary, followed by "…".
std::string cutToFit(std::string_view text, size_t limit);

} // namespace corvanel::audit
