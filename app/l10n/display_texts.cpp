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
    {kSearchRows, "search box hint above the issue table"},
    {"No matching rows", "issue table line when the search matches no row"},
    {"Vendor", "issue table column"},
    {"Issues", "issue table column: number of issues"},
    {"Details", "issue table column: the issues"},
    // Result texts: issues, findings, lists and the summary, rendered from the result's parts
    {"Shares tax ID with {vendors}", "issue of a vendor; {vendors} lists the other vendors with the same tax ID"},
    {"Shares bank account with {vendors}",
     "issue of a vendor; {vendors} lists the other vendors with the same bank account"},
    {"Shares phone with {vendors}", "issue of a vendor; {vendors} lists the other vendors with the same phone"},
    {"Shares address with {vendors}", "issue of a vendor; {vendors} lists the other vendors with the same address"},
    {"Shares email with {vendors}", "issue of a vendor; {vendors} lists the other vendors with the same email"},
    {"Name looks like {vendor}", "issue of a vendor; {vendor} is another vendor with a similar name"},
    {"Name looks like {n} more vendor", "issue of a vendor after its named look-alikes; {n} is 1"},
    {"Name looks like {n} more vendors",
     "issue of a vendor after its named look-alikes; {n} is a count of two or more"},
    {"No tax ID", "issue of a vendor"},
    {"No bank account", "issue of a vendor"},
    {"Personal email domain", "issue of a vendor: its email is at a personal mail provider"},
    {"Matches employee {employee} ({column})",
     "issue of a vendor; {employee} is the employee, {column} the vendor column compared"},
    {"{vendor} \u2248 {other} ({percent}% similar)",
     "finding detail; {vendor} and {other} are the two vendors, {percent} a whole number"},
    {"{vendor} matches an employee", "finding title; {vendor} is the vendor"},
    {"Same {column} as employee {employee}. Check for a conflict of interest or a ghost vendor.",
     "finding detail; {column} is the vendor column compared, {employee} the employee"},
    {", ", "between vendors listed in an issue"},
    {" \u00B7 ", "between vendors listed in a finding"},
    {"\u2026 and {n} more", "end of a list of vendors cut short; {n} is how many more"},
    {"; ", "between the issues of one vendor in the issue table"},
    {"\u2026 and {n} more issue", "end of a vendor's issues cut short; {n} is 1"},
    {"\u2026 and {n} more issues", "end of a vendor's issues cut short; {n} is a count of two or more"},
    {"{flagged} of {total} vendors need attention: duplicates, shared bank accounts or tax IDs, missing details. Merge true duplicates and verify bank details before the next payment run.",
     "summary sentence over the results; {flagged} and {total} are counts of vendors"},
    {"{flagged} of {total} vendors need attention: duplicates, shared bank accounts or tax IDs, missing details and matches with employee records. Merge true duplicates and verify bank details before the next payment run.",
     "summary sentence when an employee list was given; {flagged} and {total} are counts"},
    // Results view, notices and the printable report
    {"High", "severity of a finding: chip above the findings (with its count) and the report's severity column"},
    {"Medium", "severity of a finding"},
    {"Low", "severity of a finding"},
    {"Info", "severity of a finding"},
    {"Printable report", "results button that saves the report"},
    {"Export CSV", "results button that saves the issue table as CSV"},
    {"{n} rows", "input card, after the file name: rows read from the file"},
    {"Showing {shown} of {total}. The printable report lists them all.", "note under a long list of findings"},
    {"Showing {shown} of {total} rows. Export the CSV for all of them.", "note under a long issue table"},
    {"Report saved. Open it and print or save as PDF.", "notice after the report is saved"},
    {"{title} saved.", "notice after the CSV is saved; {title} is the table's title"},
    {"{title} report", "report: page title; {title} is the program's name"},
    {"Generated {date} \u00B7 files analysed on this device", "report: line under the heading; {date} is today's date"},
    {"Severity", "report: findings column"},
    {"Finding", "report: findings column"},
    {"Detail", "report: findings column"},
    {"Amount", "report: findings column"},
    {"First {n} rows shown; export the CSV for all rows.", "report: note under a long table; {n} is 2,000"},
    {"Made with {title} by {maker}", "report footer; {title} is the program's name, {maker} its maker"},
    {kBack, "tooltip of the back button of the results page, which returns to the form"},
    // Update check
    {kUpdate, "header button when a newer version exists"},
    {kUpdateAvailable, "update dialog title"},
    {kUpdateBody, "update dialog text; {v} is the new version, {cur} the installed one"},
    {kLater, "update dialog button"},
    {kDownloadUpdate, "update dialog button"},
};

} // namespace

std::span<const DisplayText> displayTexts() { return kTexts; }

bool isDisplayText(std::string_view english) {
    for (const auto& t : kTexts)
        if (t.english == english) return true;
    return false;
}

} // namespace corvanel::l10n
