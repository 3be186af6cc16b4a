/*
 * Declares the options of the audit subcommand and carries out one run from them. The parsed
 * values land in an AuditOptions, which runAudit checks as a whole before it reads the baseline,
 * the review decisions and then the vendor and staff tables. An AuditWorkspace holds the tables,
 * column choices and result; the helpers fill it, check it, run it and write JSON, CSV and HTML
 * from it. Bad option combinations are thrown as UsageError and failed inputs as UserFailure, so
 * each step can rely on the ones before it. Review decisions and baseline marks are worked out per
 * issue after the run and also affect the exit code.
 */
#include "audit_command.hpp"

#include "audit/audit.hpp"
#include "audit/staff_columns.hpp"
#include "audit/texts.hpp"
#include "audit_summary.hpp"
#include "fileio/utf8_path.hpp"
#include "baseline.hpp"
#include "cli_support.hpp"
#include "column_options.hpp"
#include "json_out.hpp"
#include "l10n/language.hpp"
#include "ndjson_out.hpp"
#include "option_choices.hpp"
#include "output_target.hpp"
#include "outputs/outputs.hpp"
#include "progress_line.hpp"
#include "review/decision_store.hpp"
#include "review/fail_threshold.hpp"
#include "review/review_table.hpp"
#include "workspace/workspace_api.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace corvanel::cli {
namespace {

// Exit code 3: the run worked, but flagged vendors at or above the threshold remain.
constexpr int kFindingsRemain = 3;

// An option that is not in the table gives an empty list. That list is static because the function
// returns a reference, which must stay valid after the call.
const std::vector<std::string>& choicesOf(const std::string& option) {
    for (const auto& [name, values] : optionChoices())
        if (name == option) return values;
    static const std::vector<std::string> none;
    return none;
}

// What the run was given, checked before anything is read.
void validate(const AuditOptions& options) {
    // The two sides are equal in exactly the two bad cases: --sample together with VENDORS (true
    // == true), and neither of them (false == false). The message then only has to look at sample
    // to tell which case it is.
    if (options.sample == !options.vendors.empty())
        throw UsageError{options.sample ? "give VENDORS or --sample, not both" : "audit needs VENDORS or --sample", "audit"};
    // Standard input can be read to its end only once, so it cannot serve both inputs.
    if (options.vendors == "-" && options.staff == "-")
        throw UsageError{"VENDORS and --staff cannot both be standard input (\"-\")", "audit"};
    const bool ndjson = options.format == "ndjson";
    if (ndjson && options.jsonOut.empty()) throw UsageError{"--format ndjson needs --json OUT", "audit"};
    // These three options only shape the ndjson output, so with the json format they are refused
    // rather than silently ignored.
    if (!ndjson && (!options.baseline.empty() || options.onlyNew || options.findingsOnly))
        throw UsageError{"--baseline, --only-new and --findings-only need --format ndjson", "audit"};
    if (!options.staffColumns.empty() && options.staff.empty() && !options.sample)
        throw UsageError{"--staff-column needs --staff FILE or --sample", "audit"};
    if (options.onlyNew && options.baseline.empty()) throw UsageError{"--only-new needs --baseline FILE", "audit"};
    checkPaths("audit", {{"--json", options.jsonOut}, {"--csv", options.csvOut}, {"--report", options.reportOut}},
               {options.vendors, options.staff, options.baseline, options.reviews});
}

// The baseline, read line by line (it is this program's own output, so it is not held to the limit
// of inputs; only its ids are kept).
std::optional<Baseline> loadBaseline(const std::string& path) {
    // No value means that no baseline was asked for. This differs from a baseline that was read
    // but holds no ids, which still leads to marks being made in runAudit.
    if (path.empty()) return std::nullopt;
    const std::string label = "baseline " + shownName(path);
    try {
        if (path == "-") return readBaseline(std::cin);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw UserFailure{label + ": " + std::strerror(errno)};
        return readBaseline(in);
    } catch (const std::runtime_error& e) {
        throw UserFailure{label + ": " + e.what()};
    }
}

// The decisions of an existing review file, read without changing it. Read before the audit, so a
// wrong review file fails at once rather than after a long run.
std::optional<std::vector<review::Decision>> loadDecisions(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing, so a path that cannot be
    // examined ends in this same message.
    if (!std::filesystem::exists(fileio::pathOf(path), ec)) throw UserFailure{"reviews " + path + ": No such file or directory"};
    try {
        return review::DecisionStore(path, review::DecisionStore::ReadOnly{}).decisions();
    } catch (const review::StoreError& e) {
        throw UserFailure{e.what()};
    }
}

// Loads an input; returns its size in bytes.
uint64_t loadInto(AuditWorkspace& workspace, const std::string& inputId, const std::string& path,
                  const std::string& label, const intake::ReadOptions& readOptions = {}) {
    fileio::InputFile file = readInput(label, path);
    // The size has to be taken here, because the next statement moves the bytes out of file.
    const uint64_t bytes = file.bytes.size();
    // The callback rethrows what it is given, so an exception is not swallowed there. An error the
    // workspace records instead is picked up by the check that follows, which puts the input's
    // label in front of it.
    workspace.loadFile(inputId, std::move(file.bytes), file.name, [](std::exception_ptr e) { std::rethrow_exception(e); },
                       readOptions);
    if (workspace.error()) throw UserFailure{label + ": " + *workspace.error()};
    return bytes;
}

// Loads the vendors (or the sample) and the staff list; names the inputs for the ndjson header.
void loadInputs(AuditWorkspace& workspace, const AuditOptions& options, OrderedMap<std::string>& labels,
                std::vector<NdjsonInput>& inputs, std::ostream& err) {
    if (options.sample) {
        workspace.loadSample();
        labels.set("vendors", "the vendor sample");
        // Only roles that hold a table are listed, and their size stays empty since no file was
        // read here. With --sample and --staff FILE, the sample's staff entry is left out so that
        // the staff role is listed once, with the user's file. No "staff" label is set for the
        // sample list; tellStaffColumns has its own wording for that case.
        for (const char* role : {"vendors", "staff"}) {
            if (std::string_view(role) == "staff" && !options.staff.empty()) continue;  // replaced below
            if (const auto* t = workspace.tables().find(role); t && *t) inputs.push_back({role, (*t)->fileName, {}});
        }
    } else {
        labels.set("vendors", "vendors " + shownName(options.vendors));
        // The read options given on the command line go to the vendor file alone; the staff list
        // further down is loaded with the defaults.
        const uint64_t bytes = loadInto(workspace, "vendors", options.vendors, *labels.find("vendors"),
                                        toReadOptions(options.vendorInput, "audit"));
        inputs.push_back({"vendors", shownName(options.vendors), bytes});
        if (const auto* t = workspace.tables().find("vendors"); t && *t && !options.quiet)
            if (const std::string hint = delimiterHint(*labels.find("vendors"), **t); !hint.empty()) err << hint << "\n";
    }
    if (!options.staff.empty()) {
        labels.set("staff", "staff " + shownName(options.staff));
        const uint64_t bytes = loadInto(workspace, "staff", options.staff, *labels.find("staff"));
        inputs.push_back({"staff", shownName(options.staff), bytes});
    }
}

// Must run after the column options are applied, since it judges the final mapping. It relies on
// loadInputs having set the "vendors" label and loaded that table, both of which it dereferences
// without a test.
void checkMapping(const AuditWorkspace& workspace, const AuditOptions& options, const OrderedMap<std::string>& labels) {
    const auto missing = unmappedFields(workspace, options.required);
    if (!missing.empty()) {
        std::string names;
        for (const auto& f : missing) names += (names.empty() ? "" : ", ") + f;
        throw UserFailure{*labels.find("vendors") + ": required fields not mapped: " + names};
    }
    // The name column is needed on every run, even when --require does not list it. The message
    // lists the file's columns so that the user can pick a KEY for --column.
    if (!unmappedFields(workspace, {"name"}).empty()) {
        const auto* vendors = workspace.tables().find("vendors");
        throw UserFailure{"Choose the vendor name column. Columns in " + *labels.find("vendors") + ": " +
                          columnList(**vendors) + "; use --column name=KEY."};
    }
}

// The employee list's columns the cross-check compares, told like the vendor mapping; a list where
// none is recognised (headers in another language) would silently give no employee checks.
void tellStaffColumns(const AuditWorkspace& workspace, const OrderedMap<std::string>& labels, std::ostream& err) {
    // Two things can be absent here: the role itself, or the table behind it. Either way there is
    // no employee list to tell about.
    const auto* staff = workspace.tables().find("staff");
    if (!staff || !*staff) return;
    const intake::DataTable& table = **staff;
    const std::string label = labels.find("staff") ? *labels.find("staff") : std::string("the staff sample");
    const std::vector<audit::StaffColumn> columns = audit::staffColumns(table, workspace.columnChoices());
    if (columns.empty()) {
        err << "corvanel: warning: " << label << ": no column recognised as a bank account, phone or address (columns: "
            << columnList(table) << "); no employee checks run (name them with --staff-column FIELD=KEY)\n";
        return;
    }
    std::string list;
    // Builds text such as "bank <- IBAN, phone <- Mobile". A column with an empty header is shown
    // by its key, so the right-hand side still says which column was taken.
    for (const auto& [c, field] : columns) {
        const std::string header(table.headers[c]);
        list += (list.empty() ? "" : ", ") + std::string(field) + " <- " + (header.empty() ? std::string(table.columns[c]) : header);
    }
    err << "staff: " << list << "\n";
}

// A baseline made from other files or another mapping marks most findings new: said, not refused
// (a nightly job may name each day's export by its date).
void warnOnOtherMaking(const Baseline& baseline, const std::string& file, const std::vector<NdjsonInput>& inputs,
                       const ColumnChoices& choices, std::ostream& err) {
    // Only role and file name are compared, not the size, so the same file name with new content
    // gives no warning. The comparison is also by position, which works because loadInputs adds
    // vendors before staff.
    std::vector<std::pair<std::string, std::string>> now;
    for (const auto& i : inputs) now.emplace_back(i.role, i.file);
    auto list = [](const std::vector<std::pair<std::string, std::string>>& items, const char* joiner) {
        std::string out;
        for (const auto& [a, b] : items) out += (out.empty() ? "" : ", ") + a + joiner + b;
        return out.empty() ? std::string("none") : out;
    };
    if (baseline.inputs != now)
        err << "corvanel: warning: baseline " << file << " was made from other inputs (" << list(baseline.inputs, " ")
            << ") than this run (" << list(now, " ") << ")\n";
    // Both mappings are sorted copies, so the order in which fields were chosen does not count as
    // a difference. A baseline without a recorded mapping has nothing to compare and gives no
    // warning.
    std::vector<std::pair<std::string, std::string>> mapping, before = baseline.mapping;
    for (const auto& [field, key] : choices) mapping.emplace_back(field, key);
    std::sort(mapping.begin(), mapping.end());
    std::sort(before.begin(), before.end());
    if (!before.empty() && before != mapping)
        err << "corvanel: warning: baseline " << file << " was made with another column mapping (" << list(before, "=")
            << ") than this run (" << list(mapping, "=") << "); its findings may not match this run's\n";
}

// The status each issue of the run has in the review decisions (decided while its facts are unchanged).
std::vector<ReviewedIssue> reviewIssues(const review::DecisionIndex& index, const AuditParts& parts) {
    // The result has one entry per issue, in the order of parts.issues. Keep it so: failureCode
    // pairs the two lists by index.
    std::vector<ReviewedIssue> out;
    out.reserve(parts.issues.size());
    for (const IssuePart& issue : parts.issues) {
        const audit::IssueFacts f = audit::issueFacts(parts, issue);
        out.push_back({f.kind, f.subject,
                       index.apply(f.vendor, f.kind, f.subject, review::fingerprintOf({f.facts[0], f.facts[1]}))});
    }
    return out;
}

void writeJson(const AuditOptions& options, const AuditWorkspace& workspace, const NdjsonOptions& ndjsonOptions,
               const std::vector<ReviewedIssue>& reviewed, std::ostream& out) {
    if (options.jsonOut.empty()) return;
    OutputWriter writer(options.jsonOut, out);
    const auto sink = [&](std::string_view text) { writer.write(text); };
    const AuditResult& result = *workspace.result();
    if (options.format == "ndjson") {
        writeAuditNdjson(workspace.tables(), workspace.columnChoices(), result, ndjsonOptions, sink);
    } else {
        // A null pointer means no review file was given. An empty list under --reviews is still
        // passed on, so the writer can tell the two cases apart. The ndjson branch above gets no
        // review statuses.
        writeAuditJson(workspace.columnChoices(), result, sink, options.reviews.empty() ? nullptr : &reviewed);
    }
    // Commit comes last, so an exception while writing skips it. The same order is used in
    // writeCsv.
    writer.commit();
}

void writeCsv(const AuditOptions& options, const AuditResult& result, std::ostream& out) {
    if (options.csvOut.empty()) return;
    OutputWriter writer(options.csvOut, out);
    // Only the first table is written. Without any table the output is still opened and committed,
    // just with no text in it.
    if (!result.tables.empty()) {
        const l10n::Language language(options.lang);
        const outputs::ResultWording wording(result, language, language.rightToLeft());
        outputs::writeCsv(wording, result.tables.front(), [&](std::string_view text) { writer.write(text); });
    }
    writer.commit();
}

void writeReport(const AuditOptions& options, const AuditWorkspace& workspace, const review::DecisionIndex* index,
                 std::ostream& out) {
    if (options.reportOut.empty()) return;
    // With a review file the report gains a review section, when any of its decisions apply.
    outputs::ReportOptions report;
    report.language = l10n::Language(options.lang);
    // Declared outside the if because report.review points into it; it has to live until
    // buildReportHtml has returned.
    std::optional<review::ReviewTable> reviewTable;
    if (index) report.review = &reviewTable.emplace(workspace.result(), index);
    writeOutput(options.reportOut, outputs::buildReportHtml(*workspace.result(), report), out);
}

// --fail-on: flagged vendors at or above the threshold with an issue that still counts: not marked
// "not an issue" and, against a baseline, new.
int failureCode(const AuditOptions& options, const AuditResult& result, const std::vector<ReviewedIssue>& reviewed,
                const BaselineMarks* marks, std::ostream& err) {
    if (options.failOn.empty()) return 0;
    const Severity threshold = options.failOn == "high" ? Severity::high : options.failOn == "medium" ? Severity::medium : Severity::low;
    // Stays empty when there are neither reviews nor baseline marks. Otherwise it holds one flag
    // per issue, and either source can clear it: with three issues, the first marked not an issue
    // and the third known from the baseline, it becomes false, true, false.
    std::vector<bool> counts;
    if (!reviewed.empty() || marks) {
        counts.assign(result.parts.issues.size(), true);
        for (size_t i = 0; i < counts.size(); ++i) {
            // The size test covers a run with a baseline but no review file, where reviewed is
            // empty while counts is not.
            if (i < reviewed.size() && reviewed[i].applied.status == review::Status::notAnIssue) counts[i] = false;
            if (marks && marks->issueKnown[i]) counts[i] = false;
        }
    }
    const size_t remaining = review::vendorsAtOrAbove(result, threshold, counts);
    if (remaining == 0) return 0;
    // Written even with --quiet, since it explains the exit code.
    err << "corvanel: " << remaining << (remaining == 1 ? " vendor" : " vendors") << (marks ? " with new issues" : "")
        << " flagged at or above " << options.failOn << "\n" << std::flush;
    return kFindingsRemain;
}

} // namespace

// The options are bound by reference, so the AuditOptions object must outlive the parsing of app.
CLI::App* addAuditCommand(CLI::App& app, AuditOptions& options) {
    auto* audit = app.add_subcommand("audit", "Audit a vendor master (and optionally an employee list)");
    audit->add_option("VENDORS", options.vendors, "Vendor master file (\"-\" for standard input)");
    audit->add_flag("--sample", options.sample, "Use the built-in sample files");
    audit->add_option("--staff", options.staff, "Employee list file")->option_text("FILE");
    addInputOptions(*audit, options.vendorInput, "the vendor file (not --staff)");
    // This option fills a vector, which in CLI11 would take the arguments after it too. Turning
    // extra arguments off limits each use to one value, so in "--column name=Firm vendors.csv" the
    // file name still reaches VENDORS; to map more fields, the option is repeated.
    audit->add_option("--column", options.columns,
                      "Map FIELD (name, id, tax, bank, address, phone, email) to the column with key or header KEY; "
                      "an empty KEY leaves FIELD unmapped")
        ->option_text("FIELD=KEY")
        ->allow_extra_args(false);
    audit->add_option("--staff-column", options.staffColumns,
                      "Compare the employee list's column with key or header KEY as FIELD (bank, phone, address) "
                      "instead of the columns found by their names; an empty KEY compares none for FIELD")
        ->option_text("FIELD=KEY")
        ->allow_extra_args(false);
    // The comma delimiter splits one value into several fields: "tax,bank" gives two entries.
    audit->add_option("--require", options.required, "Fail when one of these fields ends up unmapped")
        ->option_text("FIELD,...")
        ->delimiter(',')
        ->allow_extra_args(false);
    audit->add_option("--json", options.jsonOut, "Write the result as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");
    audit->add_option("--format", options.format, "Shape of --json: json (one document) or ndjson (one object per line)")
        ->option_text("json|ndjson")
        ->check(CLI::IsMember(choicesOf("--format")));
    audit->add_option("--baseline", options.baseline,
                      "Mark each ndjson finding and issue new or known against an earlier full ndjson output, and list "
                      "what is resolved")
        ->option_text("FILE");
    audit->add_flag("--only-new", options.onlyNew, "With --baseline, write only the new findings");
    audit->add_flag("--findings-only", options.findingsOnly, "With --format ndjson, write no vendor lines");
    audit->add_option("--csv", options.csvOut, "Write the issue table as CSV to OUT")->option_text("OUT");
    audit->add_option("--report", options.reportOut, "Write the printable HTML report to OUT")->option_text("OUT");
    audit->add_option("--lang", options.lang,
                      "Language of --report and --csv (texts, numbers, date); --json stays English")
        ->option_text("CODE")
        ->check(CLI::IsMember(choicesOf("--lang")));
    audit->add_flag("--quiet", options.quiet, "Print nothing on standard error but errors (no mapping, no progress)");
    audit->add_flag("--no-progress", options.noProgress, "Do not show the progress line");
    audit->add_option("--reviews", options.reviews,
                      "Apply the decisions of this review file (read only): the JSON gains each issue's review status, "
                      "the report a review section, and --fail-on leaves out vendors whose issues are all marked not an "
                      "issue")
        ->option_text("FILE");
    audit->add_option("--fail-on", options.failOn,
                      "Exit with 3 when vendors flagged at or above this severity remain; with --baseline, only vendors "
                      "with new issues count")
        ->option_text("high|medium|low")
        ->check(CLI::IsMember(choicesOf("--fail-on")));
    return audit;
}

int runAudit(const AuditOptions& options, std::ostream& out, std::ostream& err) {
    validate(options);
    const std::optional<Baseline> baseline = loadBaseline(options.baseline);
    std::optional<std::vector<review::Decision>> decisions = loadDecisions(options.reviews);

    AuditWorkspace workspace(toolDescriptor(), std::make_shared<SyncJobRunner>());
    OrderedMap<std::string> labels;
    // The inputs are filled in by loadInputs and the baseline pointer is set after the run, once
    // the marks exist.
    NdjsonOptions ndjsonOptions{CORVANEL_VERSION, {}, nullptr, options.onlyNew, options.findingsOnly};
    loadInputs(workspace, options, labels, ndjsonOptions.inputs, err);
    applyColumnOptions(workspace, options.columns, labels);
    applyStaffColumnOptions(workspace, options.staffColumns, labels);
    // The mapping is told before checkMapping can throw, so a user whose run fails on an unmapped
    // field has already seen what was recognised.
    if (!options.quiet) {
        err << mappingLine(workspace) << "\n";
        tellStaffColumns(workspace, labels, err);
        err << std::flush;
    }
    checkMapping(workspace, options, labels);
    if (baseline && !options.quiet)
        warnOnOtherMaking(*baseline, shownName(options.baseline), ndjsonOptions.inputs, workspace.columnChoices(), err);
    {
        // The line is shown only when err really is the process's standard error, so a caller that
        // passes another stream gets none. The block ends its life right after the run, before
        // later messages are written.
        ProgressLine progress(workspace, err, &err == &std::cerr && !options.quiet && !options.noProgress && progressWanted());
        workspace.run();
    }
    // Has to come before the result is dereferenced.
    if (workspace.error()) throw UserFailure{*workspace.error()};
    const AuditResult& result = *workspace.result();
    if (keepingUntilExit()) {
        holdUntilExit(workspace.result());
        for (const auto& [role, table] : workspace.tables()) holdUntilExit(table);
    }

    std::optional<review::DecisionIndex> reviewIndex;
    std::vector<ReviewedIssue> reviewed;
    if (decisions) {
        // Adoption works on the decisions themselves, so it must come before they are moved into
        // the index. After that move only reviewIndex may be used.
        const review::Adoption adoption = review::adoptFormerKeys(*decisions, result.parts);
        if (adoption.ambiguous > 0 && !options.quiet)
            err << "corvanel: warning: reviews " << options.reviews << ": " << adoption.ambiguous
                << (adoption.ambiguous == 1 ? " decision was" : " decisions were")
                << " made for a vendor without an ID under a key several vendors share now; it applies to none of them "
                   "until decided again\n";
        reviewIndex.emplace(std::move(*decisions));
        reviewed = reviewIssues(*reviewIndex, result.parts);
    }
    std::optional<BaselineMarks> marks;
    if (baseline) marks = markAgainst(result.parts, *baseline, shownName(options.baseline));
    // Points into marks, which therefore has to stay unchanged until the JSON is written.
    ndjsonOptions.baseline = marks ? &*marks : nullptr;

    writeJson(options, workspace, ndjsonOptions, reviewed, out);
    writeCsv(options, result, out);
    writeReport(options, workspace, reviewIndex ? &*reviewIndex : nullptr, out);
    // The readable summary would corrupt an output written to standard output.
    if (options.jsonOut.empty() && options.csvOut != "-" && options.reportOut != "-") {
        // Any --json suppresses the summary, even one that goes to a file, while --csv and
        // --report do so only when they write to "-".
        printSummary(result, out);
        checkStandardOutput(out);
    }
    // Comes after the outputs, so a run that ends with code 3 has still written them.
    return failureCode(options, result, reviewed, marks ? &*marks : nullptr, err);
}

} // namespace corvanel::cli
