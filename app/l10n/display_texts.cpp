/*
 * Keeps one constant table of English keys, each paired with a note on where it shows, and serves
 * it in two ways: as a whole and as a membership test on the key. Where a row uses a constant from
 * the text namespace, the wording lives in the header, so an edit there changes the key here as
 * well; a row with a literal has to be edited here by hand. Nothing is built or changed at run
 * time, so no call has to come before another. Neither function consults a catalog, so the answers
 * don't depend on the current language.
 */
#include "l10n/display_texts.hpp"

namespace corvanel::l10n {
namespace {

using namespace text;

// Texts that the core produces are written out here as well: the core does not depend on this list,
// so a test compares the two.
constexpr DisplayText kTexts[] = {
    // Tool descriptor: intro, inputs, fields, run button
    {"Clean your vendor list and catch fraud signals", "home screen heading"},
    {"Load your vendor master. Duplicate vendors, shared bank accounts and tax IDs, missing details and personal "
     "email addresses are flagged. Add an employee list to catch vendors that share an employee's bank account, "
     "phone or address.",
     "home screen introduction"},
    {"Vendor master", "label of the first input file"},
    {"CSV or XLSX: name, tax ID, bank account, address, phone, email", "hint under the vendor master input"},
    {"Employee list", "label of the second input file"},
    {"Optional: name, bank account, phone, address", "hint under the employee list input"},
    {"Vendor name", "column drop-down label"},
    {"Vendor ID", "column drop-down label"},
    {"Tax ID", "column drop-down label"},
    {"Bank account", "column drop-down label"},
    {"Address", "column drop-down label"},
    {"Phone", "column drop-down label"},
    {"Email", "column drop-down label"},
    {"Audit vendors", "run button"},
    // Home screen
    {kOptional, "after the employee list label"},
    {kChooseFile, "input card button, no file loaded"},
    {kReplaceFile, "input card button, file loaded"},
    {kTableFiles, "file type offered in the open dialog, before the list of extensions"},
    {kPrivacy, "privacy line under the run button"},
    // Progress phases reported by the audit while it runs, shown with the progress bar
    {"Checking shared details", "progress phase"},
    {"Comparing vendor names", "progress phase"},
    {"Checking missing details", "progress phase"},
    // Header
    {kSample, "header button that loads the sample files"},
    {kLoadSample, "the same action in the \"More\" menu"},
    {kStartOver, "header button that clears everything"},
    {kMore, "tooltip of the overflow menu"},
    {kLanguage, "tooltip of the language menu"},
    // Results view
    {kNoResultsTitle, "results pane before a run"},
    {kNoResultsHint, "results pane before a run; quotes the header button \"Sample\""},
    {"Vendors", "metric: number of vendors"},
    {"With issues", "metric: vendors with at least one issue"},
    {"High risk", "metric: vendors with a high-risk issue"},
    {"Clean", "metric: share of vendors without issues, a percentage"},
    {kFindings, "results section heading"},
    {"{n} vendors share one tax ID", "finding title; {n} is a count of two or more"},
    {"{n} vendors share one bank account", "finding title; {n} is a count of two or more"},
    {"{n} vendors share one phone", "finding title; {n} is a count of two or more"},
    {"{n} vendors share one address", "finding title; {n} is a count of two or more"},
    {"{n} vendors share one email", "finding title; {n} is a count of two or more"},
    {"Possible duplicate vendor", "finding title"},
    // Review page (texts of app/review/review_texts.hpp)
    {"Open", "review status of an issue or a vendor: not decided yet"},
    {"Confirmed", "review status: the issue was checked and is real"},
    {"Not an issue", "review status: the issue was checked and can be ignored"},
    {"Mixed", "review status of a vendor whose issues have different statuses"},
    {"Changed since review", "mark on an issue decided earlier whose facts have changed since; it is open again"},
    {"Shared tax ID", "chip and filter of an issue kind: the tax ID is also another vendor's"},
    {"Shared bank account", "chip and filter of an issue kind: the bank account is also another vendor's"},
    {"Shared phone", "chip and filter of an issue kind: the phone is also another vendor's"},
    {"Shared address", "chip and filter of an issue kind: the address is also another vendor's"},
    {"Shared email", "chip and filter of an issue kind: the email is also another vendor's"},
    {"Look-alike name", "chip and filter of an issue kind: the name looks like another vendor's"},
    {"Missing tax ID", "chip and filter of an issue kind"},
    {"Missing bank account", "chip and filter of an issue kind"},
    {"Personal email", "chip and filter of an issue kind: the email is at a personal mail provider"},
    {"Employee bank account", "chip and filter of an issue kind: the bank account is an employee's"},
    {"Employee phone", "chip and filter of an issue kind: the phone is an employee's"},
    {"Employee address", "chip and filter of an issue kind: the address is an employee's"},
    {"{reviewed} reviewed: {dismissed} not an issue, {confirmed} confirmed",
     "line under the metrics; {reviewed}, {dismissed} and {confirmed} are counts of issues"},
    {"{n} vendors look alike", "title of a group of vendors whose names look alike; {n} is a count of two or more"},
    {"Shared value: {value}", "why an issue was raised; {value} is the value several vendors hold"},
    {"Other vendors with this value", "heading above the links to the other vendors holding the same value"},
    {"Compared name keys: {name} and {other}",
     "why an issue was raised; {name} and {other} are the two names as compared"},
    {"Edit distance {distance}, {percent}% similar",
     "why an issue was raised; {distance} is a count of letter changes, {percent} a whole number"},
    {"Employee {employee}, field {field}",
     "why an issue was raised; {employee} is the employee, {field} the vendor column compared"},
    {"Decided by {user}, {time}",
     "under a decided issue; {user} is who decided, {time} a date and time such as 2025-03-07 14:05 UTC"},
    {"\u2026 and {n} more pairs of look-alike names",
     "detail of the last duplicate finding when there are too many to list; {n} is a count such as 9,980"},
    {"Vendors with issues", "issue table title"},
    {"Vendors sharing a tax ID", "heading of a collapsed group of findings about shared tax IDs, shown with their count"},
    {"Vendors sharing a bank account", "heading of a collapsed group of findings about shared bank accounts, shown with their count"},
    {"Vendors sharing a phone number", "heading of a collapsed group of findings about shared phone numbers, shown with their count"},
    {"Vendors sharing an address", "heading of a collapsed group of findings about shared addresses, shown with their count"},
    {"Vendors sharing an email address", "heading of a collapsed group of findings about shared email addresses, shown with their count"},
    {"Possible duplicate vendors", "heading of a collapsed group of findings about look-alike vendor names, shown with their count"},
    {"Vendors matching an employee", "heading of a collapsed group of findings about vendors whose details equal an employee's, shown with their count"},
    {"Review all {n} vendors", "results view button that opens the Review page; {n} is the number of flagged vendors such as 54,544"},
    {"Hide issues marked Not an issue", "switch on the results view that hides issues reviewed as not an issue"},
    {"Reviews are unavailable in this session. The review file is left as it is.", "message when the review decisions file is damaged, from a newer version or cannot be opened; the file's own message follows"},
    {"The decision could not be saved. Nothing was changed.", "message when a review decision cannot be written; the file's own message follows"},
    {"Review", "title of the Review page"},
    {"Severity", "Review page column"},
    {"Issue kinds", "Review page column: the kinds of the vendor's issues, as small chips"},
    {"Status", "Review page column: the review status"},
    {"{shown} of {total} vendors", "Review page: how many flagged vendors the filters show, such as 1,024 of 54,544"},
    {"{n} selected", "Review page: how many vendors are selected"},
    {"Select the whole group", "Review page button that selects every vendor of the look-alike group, to decide them at once"},
    {"Select a vendor to see its issues.", "Review page detail pane when no vendor is selected"},
    {"Note", "Review page field: a note kept with the decision"},
    {"Keys: C Confirmed, N Not an issue, O Open; Space selects, Shift+arrows extend, Ctrl+A selects all.", "Review page hint; the letters C, N, O are the keys themselves and stay as they are"},
    {kSearchRows, "search box hint above the issue table"},
    {"No matching rows", "issue table line when the search matches no row"},
    {"Vendor", "issue table column"},
    {"Issues", "issue table column: number of issues"},
    {"Details", "issue table column: the issues"},
    {kBack, "tooltip of the back button of the results page, which returns to the form"},
    // Update check
    {kUpdate, "header button when a newer version exists"},
    {kUpdateAvailable, "update dialog title"},
    {kUpdateBody, "update dialog text; {v} is the new version, {cur} the installed one"},
    {kLater, "update dialog button"},
    {kDownloadUpdate, "update dialog button"},
};

} // namespace

// The array converts to a span that takes its length from the array type, so adding or removing a
// row of kTexts needs no count changed here. The rows come out in the order they are written. Both
// the array and the literals its views point to last until the program ends, so a caller may keep
// the span, a row or a single view without copying the text. The elements are const, so the shared
// table can't be altered through the span. Returning it by value costs a pointer and a length,
// however long the table grows.
std::span<const DisplayText> displayTexts() { return kTexts; }

// Tests the key as it is passed to translate, before parameters are filled in. "{n} vendors share
// one tax ID" gives true, while the finished "3 vendors share one tax ID" gives false, because the
// braces are plain characters to this comparison. The names inside the braces count as well:
// "{count} vendors look alike" isn't found, since the row says {n}. A line break counts too, so
// the text of kNoResultsHint matches only with its newline in place. The context note is not
// searched, so "run button" gives false although it stands in the table.
bool isDisplayText(std::string_view english) {
    // Walks the rows in order and stops at the first equal key, so a second row with the same key
    // would not change the answer. Equality covers the whole text, and a common beginning isn't
    // enough: "Vendor" passes over "Vendor master", "Vendor name", "Vendor ID" and "Vendors"
    // before it meets its own row among the issue table columns. There is no index, so the cost of
    // a call grows with the table, and a text that is absent costs the full walk.
    for (const auto& t : kTexts)
        if (t.english == english) return true;
    // Reached only when no row was equal. An empty text ends here, because every row has a
    // non-empty key, and so do near misses: "sample" differs from "Sample" in case, "Optional"
    // lacks the parentheses of kOptional, and three full stops are not the single character U+2026
    // that begins the row about more pairs of look-alike names. No trimming or case folding comes
    // first, so the caller has to pass the exact key.
    return false;
}

} // namespace corvanel::l10n
