#include "cli_main.hpp"

#include "audit/texts.hpp"
#include "column_options.hpp"
#include "completion.hpp"
#include "fileio/input_file.hpp"
#include "input_options.hpp"
#include "intake/intake.hpp"
#include "json_out.hpp"
#include "ndjson_out.hpp"
#include "output_file.hpp"
#include "l10n/language.hpp"
#include "l10n/languages.hpp"
#include "outputs/outputs.hpp"
#include "progress_line.hpp"
#include "review/review_table.hpp"
#include "reviews_command.hpp"
#include "table_print.hpp"
#include "usage.hpp"
#include "workspace/workspace_api.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_set>

namespace corvanel::cli {
namespace {

bool keepUntilExit = false;

// Held by a pointer that is never freed, so the memory stays reachable (no leak report) to the end.
void holdUntilExit(std::shared_ptr<const void> item) {
    static auto* const held = new std::vector<std::shared_ptr<const void>>;
    held->push_back(std::move(item));
}

// A failure the user reads: printed as "corvanel: MESSAGE", alone on the last line of standard
// error, exit code 1.
struct UserFailure {
    std::string message;
};

// How a file is named in messages: as the user gave it, standard input as "stdin".
std::string shownName(const std::string& path) { return path == "-" ? "stdin" : path; }

// Reads an input; `label` names it in messages ("vendors v.csv", or the path for read).
fileio::InputFile readInput(const std::string& label, const std::string& path) {
    try {
        return fileio::readInputFile(path, intake::kChosenFileMaxBytes);
    } catch (const fileio::FileTooLarge& e) {
        throw UserFailure{label + ": " + e.what()};
    } catch (const fileio::FileError& e) {
        throw UserFailure{label + ": " + e.reason()};
    }
}

void printResult(const AuditResult& result, std::ostream& out) {
    for (const auto& m : result.metrics) out << std::left << std::setw(12) << m.label << m.value << "\n";
    out << "\n" << result.summary << "\n";
    for (Severity s : kSeverities) {
        bool header = false;
        for (const auto& f : result.findings) {
            if (f.severity != s) continue;
            if (!header) out << "\n" << severityName(s) << ":\n";
            header = true;
            out << "  " << f.title << " — " << f.detail << "\n";
        }
    }
    constexpr size_t kShownRows = 20;
    for (const auto& table : result.tables) {
        out << "\n" << table.title << " (" << table.rows.size() << ")\n";
        for (size_t r = 0; r < table.rows.size() && r < kShownRows; ++r) {
            out << "  [" << (table.rowSeverities[r] ? severityName(*table.rowSeverities[r]) : "") << "]";
            for (const auto& cell : table.rows[r]) out << "  " << cell;
            out << "\n";
        }
        if (table.rows.size() > kShownRows)
            out << "  … and " << table.rows.size() - kShownRows << " more rows (use --json or --csv for all)\n";
    }
}

struct ReadOptions {
    std::string path;
    std::string jsonOut;
    InputOptionTexts input;
};

struct AuditOptions {
    std::string vendors;
    bool sample = false;
    std::string staff;
    InputOptionTexts vendorInput;
    std::vector<std::string> columns;
    std::vector<std::string> required;
    std::string jsonOut;
    std::string csvOut;
    std::string reportOut;
    std::string lang = "en";  // language of --report and --csv
    bool quiet = false;
    bool noProgress = false;
    std::string failOn;  // "", "high", "medium" or "low"
    std::string reviews;  // review file whose decisions apply
    std::string format = "json";
    std::string baseline;
    bool onlyNew = false;
};

// Exit code 3: the run worked, but flagged vendors at or above the threshold remain.
constexpr int kFindingsRemain = 3;

// Whether a row of the issue table is at or above the threshold (severities are declared high first).
bool atOrAbove(std::optional<Severity> rowSeverity, const std::string& threshold) {
    if (!rowSeverity || threshold.empty()) return false;
    const Severity limit = threshold == "high" ? Severity::high : threshold == "medium" ? Severity::medium : Severity::low;
    return *rowSeverity <= limit;
}

// Two names of one file: equal paths, or (when both exist) the same file by another path or link.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    if (a == "-" || b == "-") return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const auto ca = fs::weakly_canonical(a, ec);
    const auto cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

// An output over an input, or two outputs on standard output, would destroy or mix what the run
// needs: refused before anything is read or written.
void checkPaths(const std::string& command, const std::vector<std::pair<std::string, std::string>>& outputs,
                const std::vector<std::string>& inputs) {
    int toStandardOutput = 0;
    for (const auto& [option, path] : outputs) {
        if (path.empty()) continue;
        toStandardOutput += path == "-";
        for (const auto& input : inputs)
            if (!input.empty() && sameFile(path, input))
                throw UsageError{option + " " + path + " would overwrite the input " + input, command};
    }
    if (toStandardOutput > 1) throw UsageError{"only one output can go to standard output (\"-\")", command};
}

int commandRead(const ReadOptions& options, std::ostream& out) {
    checkPaths("read", {{"--json", options.jsonOut}}, {options.path});
    const intake::ReadOptions readOptions = toReadOptions(options.input, "read");
    const std::string label = shownName(options.path);
    fileio::InputFile file = readInput(label, options.path);
    const intake::DataTable table = [&] {
        try {
            return intake::readTable(std::move(file.bytes), file.name, intake::kChosenFileMaxBytes, readOptions);
        } catch (const intake::TableReadError& e) {
            throw UserFailure{label + ": " + e.what()};
        }
    }();
    if (!options.jsonOut.empty()) {
        OutputWriter writer(options.jsonOut, out);
        writeTableJson(table, [&](std::string_view text) { writer.write(text); });
        writer.commit();
    } else {
        printTable(table, out);
        checkStandardOutput(out);
    }
    return 0;
}

// Loads an input; returns its size in bytes.
uint64_t loadInto(AuditWorkspace& workspace, const std::string& inputId, const std::string& path,
                  const std::string& label, const intake::ReadOptions& readOptions = {}) {
    fileio::InputFile file = readInput(label, path);
    const uint64_t bytes = file.bytes.size();
    workspace.loadFile(inputId, std::move(file.bytes), file.name, [](std::exception_ptr e) { std::rethrow_exception(e); },
                       readOptions);
    if (workspace.error()) throw UserFailure{label + ": " + *workspace.error()};
    return bytes;
}

// Opens an existing review file: reading or exporting must never create an empty one where the
// user mistyped a name.
std::unique_ptr<review::DecisionStore> openReviewFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw UserFailure{"reviews " + path + ": No such file or directory"};
    try {
        return std::make_unique<review::DecisionStore>(path);
    } catch (const review::StoreError& e) {
        throw UserFailure{e.what()};
    }
}

// The status each issue of the run has in the review decisions (decided while its facts are unchanged).
std::vector<ReviewedIssue> reviewIssues(const review::DecisionIndex& index, const AuditParts& parts) {
    std::vector<ReviewedIssue> out;
    out.reserve(parts.issues.size());
    for (const IssuePart& issue : parts.issues) {
        const audit::IssueFacts f = audit::issueFacts(parts, issue);
        out.push_back({f.kind, f.subject,
                       index.apply(f.vendor, f.kind, f.subject, review::fingerprintOf({f.facts[0], f.facts[1]}))});
    }
    return out;
}

int commandAudit(const AuditOptions& options, std::ostream& out, std::ostream& err) {
    if (options.sample == !options.vendors.empty())
        throw UsageError{options.sample ? "give VENDORS or --sample, not both" : "audit needs VENDORS or --sample", "audit"};
    checkPaths("audit", {{"--json", options.jsonOut}, {"--csv", options.csvOut}, {"--report", options.reportOut}},
               {options.vendors, options.staff, options.baseline, options.reviews});
    const intake::ReadOptions vendorOptions = toReadOptions(options.vendorInput, "audit");
    const bool ndjson = options.format == "ndjson";
    if (ndjson && options.jsonOut.empty()) throw UsageError{"--format ndjson needs --json OUT", "audit"};
    if (!ndjson && (!options.baseline.empty() || options.onlyNew))
        throw UsageError{"--baseline and --only-new need --format ndjson", "audit"};
    if (options.onlyNew && options.baseline.empty()) throw UsageError{"--only-new needs --baseline FILE", "audit"};
    std::unordered_set<std::string> known;
    if (!options.baseline.empty()) {
        const std::string label = "baseline " + shownName(options.baseline);
        fileio::InputFile file = readInput(label, options.baseline);
        try {
            known = baselineIds(file.bytes);
        } catch (const std::exception& e) {
            throw UserFailure{label + ": " + e.what()};
        }
    }
    NdjsonOptions ndjsonOptions{CORVANEL_VERSION, {}, options.baseline.empty() ? nullptr : &known, options.onlyNew};

    // Read before the audit, so a wrong review file fails at once rather than after a long run.
    std::optional<review::DecisionIndex> reviewIndex;
    if (!options.reviews.empty()) {
        try {
            reviewIndex.emplace(openReviewFile(options.reviews)->decisions());
        } catch (const review::StoreError& e) {
            throw UserFailure{e.what()};
        }
    }

    AuditWorkspace workspace(toolDescriptor(), std::make_shared<SyncJobRunner>());
    OrderedMap<std::string> labels;
    if (options.sample) {
        workspace.loadSample();
        labels.set("vendors", "the vendor sample");
        for (const char* role : {"vendors", "staff"})
            if (const auto* t = workspace.tables().find(role); t && *t) ndjsonOptions.inputs.push_back({role, (*t)->fileName, {}});
    } else {
        labels.set("vendors", "vendors " + shownName(options.vendors));
        const uint64_t bytes = loadInto(workspace, "vendors", options.vendors, *labels.find("vendors"), vendorOptions);
        ndjsonOptions.inputs.push_back({"vendors", shownName(options.vendors), bytes});
    }
    if (!options.staff.empty()) {
        labels.set("staff", "staff " + shownName(options.staff));
        const uint64_t bytes = loadInto(workspace, "staff", options.staff, *labels.find("staff"));
        ndjsonOptions.inputs.push_back({"staff", shownName(options.staff), bytes});
    }
    applyColumnOptions(workspace, options.columns, labels);
    if (!options.quiet) err << mappingLine(workspace) << "\n" << std::flush;

    const auto missing = unmappedFields(workspace, options.required);
    if (!missing.empty()) {
        std::string names;
        for (const auto& f : missing) names += (names.empty() ? "" : ", ") + f;
        throw UserFailure{*labels.find("vendors") + ": required fields not mapped: " + names};
    }
    if (!unmappedFields(workspace, {"name"}).empty()) {
        const auto* vendors = workspace.tables().find("vendors");
        throw UserFailure{"Choose the vendor name column. Columns in " + *labels.find("vendors") + ": " +
                          columnList(**vendors) + "; use --column name=KEY."};
    }
    {
        ProgressLine progress(workspace, err, &err == &std::cerr && !options.quiet && !options.noProgress && progressWanted());
        workspace.run();
    }
    if (workspace.error()) throw UserFailure{*workspace.error()};
    const AuditResult& result = *workspace.result();
    if (keepUntilExit) {
        holdUntilExit(workspace.result());
        for (const auto& [role, table] : workspace.tables()) holdUntilExit(table);
    }
    const std::vector<ReviewedIssue> reviewed = reviewIndex ? reviewIssues(*reviewIndex, result.parts)
                                                            : std::vector<ReviewedIssue>{};
    if (!options.jsonOut.empty()) {
        OutputWriter writer(options.jsonOut, out);
        const auto sink = [&](std::string_view text) { writer.write(text); };
        if (ndjson) {
            writeAuditNdjson(workspace.tables(), workspace.columnChoices(), result, ndjsonOptions, sink);
        } else {
            writeAuditJson(workspace.columnChoices(), result, sink, options.reviews.empty() ? nullptr : &reviewed);
        }
        writer.commit();
    }
    if (!options.csvOut.empty()) {
        OutputWriter writer(options.csvOut, out);
        if (!result.tables.empty()) {
            const l10n::Language language(options.lang);
            const outputs::ResultWording wording(result, language, language.rightToLeft());
            outputs::writeCsv(wording, result.tables.front(), [&](std::string_view text) { writer.write(text); });
        }
        writer.commit();
    }
    if (!options.reportOut.empty()) {
        // With a review file the report gains a review section, when any of its decisions apply.
        outputs::ReportOptions report;
        report.language = l10n::Language(options.lang);
        std::optional<review::ReviewTable> reviewTable;
        if (reviewIndex) report.review = &reviewTable.emplace(workspace.result(), &*reviewIndex);
        writeOutput(options.reportOut, outputs::buildReportHtml(result, report), out);
    }
    // The readable summary would corrupt an output written to standard output.
    if (options.jsonOut.empty() && options.csvOut != "-" && options.reportOut != "-") {
        printResult(result, out);
        checkStandardOutput(out);
    }
    if (!options.failOn.empty() && !result.tables.empty()) {
        const auto& severities = result.tables.front().rowSeverities;
        // A row whose every issue is marked "not an issue" in the review file no longer counts.
        std::vector<bool> dismissed(result.parts.vendorCount, false);
        if (!options.reviews.empty()) {
            std::vector<bool> open(result.parts.vendorCount, false);
            for (size_t i = 0; i < reviewed.size(); ++i)
                if (reviewed[i].applied.status != review::Status::notAnIssue) open[result.parts.issues[i].row] = true;
            for (const RowPart& row : result.parts.rows) dismissed[row.row] = !open[row.row];
        }
        size_t remaining = 0;
        for (size_t r = 0; r < severities.size() && r < result.parts.rows.size(); ++r)
            remaining += atOrAbove(severities[r], options.failOn) && !dismissed[result.parts.rows[r].row];
        if (remaining > 0) {
            err << "corvanel: " << remaining << (remaining == 1 ? " vendor" : " vendors") << " flagged at or above "
                << options.failOn << "\n" << std::flush;
            return kFindingsRemain;
        }
    }
    return 0;
}

int commandReviews(const std::string& path, const std::string& csvOut, std::ostream& out) {
    checkPaths("reviews", {{"--csv", csvOut}}, {path});
    const auto store = openReviewFile(path);
    try {
        writeOutput(csvOut, outputs::csvFromTable(reviewHistoryTable(*store)), out);
    } catch (const review::StoreError& e) {
        throw UserFailure{e.what()};
    }
    return 0;
}

// Unknown commands and options, told with a suggestion before the parser sees them (its own
// messages for these are misleading: "A subcommand is required" for "audti").
void checkWords(const CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> commands;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) commands.push_back(sub->get_name());
    auto suggestion = [](const std::string& word, const std::vector<std::string>& candidates) {
        const auto near = nearMiss(word, candidates);
        return near ? " (did you mean " + *near + "?)" : std::string();
    };
    if (args.empty()) throw UsageError{"a command is required: read, audit, reviews or completion", ""};
    const std::string& first = args[0];
    if (first.starts_with("-")) {
        const std::vector<std::string> top = {"--help", "-h", "--version"};
        if (std::find(top.begin(), top.end(), first) == top.end())
            throw UsageError{"unknown option " + first + suggestion(first, {"--help", "--version"}), ""};
        return;
    }
    const CLI::App* sub = nullptr;
    for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; }))
        if (s->get_name() == first) sub = s;
    if (!sub) throw UsageError{"unknown command " + first + suggestion(first, commands), ""};

    std::vector<std::string> names = {"--help"};
    std::vector<std::string> withValue;
    for (const CLI::Option* o : sub->get_options()) {
        for (const auto& n : o->get_lnames()) {
            names.push_back("--" + n);
            if (o->get_items_expected_max() != 0) withValue.push_back("--" + n);
        }
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") break;
        if (a == "-" || !a.starts_with("-") || a == "-h") continue;
        const std::string name = a.substr(0, a.find('='));
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            if (name == a && std::find(withValue.begin(), withValue.end(), name) != withValue.end()) ++i;
            continue;
        }
        throw UsageError{"unknown option " + name + suggestion(name, names), first};
    }
}

} // namespace

void keepResultsUntilExit(bool keep) { keepUntilExit = keep; }

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Corvanel checks a vendor master for duplicates, shared bank details and other fraud signals.",
                 "corvanel"};
    app.set_version_flag("--version", std::string("corvanel ") + CORVANEL_VERSION);
    app.require_subcommand(1, 1);

    ReadOptions readOptions;
    auto* read = app.add_subcommand("read", "Read a CSV/TSV/TXT or XLSX file and show its table");
    read->add_option("FILE", readOptions.path, "File to read (\"-\" for standard input)")->required();
    read->add_option("--json", readOptions.jsonOut, "Write the table as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");
    addInputOptions(*read, readOptions.input, "FILE");

    AuditOptions options;
    auto* audit = app.add_subcommand("audit", "Audit a vendor master (and optionally an employee list)");
    audit->add_option("VENDORS", options.vendors, "Vendor master file (\"-\" for standard input)");
    audit->add_flag("--sample", options.sample, "Use the built-in sample files");
    audit->add_option("--staff", options.staff, "Employee list file")->option_text("FILE");
    addInputOptions(*audit, options.vendorInput, "the vendor file (not --staff)");
    audit->add_option("--column", options.columns,
                      "Map FIELD (name, id, tax, bank, address, phone, email) to the column with key or header KEY; "
                      "an empty KEY leaves FIELD unmapped")
        ->option_text("FIELD=KEY")
        ->allow_extra_args(false);
    audit->add_option("--require", options.required, "Fail when one of these fields ends up unmapped")
        ->option_text("FIELD,...")
        ->delimiter(',')
        ->allow_extra_args(false);
    audit->add_option("--json", options.jsonOut, "Write the result as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");
    audit->add_option("--format", options.format, "Shape of --json: json (one document) or ndjson (one object per line)")
        ->option_text("json|ndjson")
        ->check(CLI::IsMember({"json", "ndjson"}));
    audit->add_option("--baseline", options.baseline, "Mark each ndjson finding new or known against an earlier ndjson output")
        ->option_text("FILE");
    audit->add_flag("--only-new", options.onlyNew, "With --baseline, write only the new findings");
    audit->add_option("--csv", options.csvOut, "Write the issue table as CSV to OUT")->option_text("OUT");
    audit->add_option("--report", options.reportOut, "Write the printable HTML report to OUT")->option_text("OUT");
    std::vector<std::string> languageCodes;
    for (const auto& o : l10n::languageOptions()) languageCodes.emplace_back(o.code);
    audit->add_option("--lang", options.lang,
                      "Language of --report and --csv (texts, numbers, date); --json stays English")
        ->option_text("CODE")
        ->check(CLI::IsMember(languageCodes));
    audit->add_flag("--quiet", options.quiet, "Print nothing on standard error but errors (no mapping, no progress)");
    audit->add_flag("--no-progress", options.noProgress, "Do not show the progress line");
    audit->add_option("--reviews", options.reviews,
                      "Apply the decisions of this review file: the JSON gains each issue's review status, the "
                      "report a review section, and --fail-on leaves out vendors whose issues are all marked not an "
                      "issue")
        ->option_text("FILE");
    audit->add_option("--fail-on", options.failOn, "Exit with 3 when vendors flagged at or above this severity remain")
        ->option_text("high|medium|low")
        ->check(CLI::IsMember({"high", "medium", "low"}));

    std::string reviewsPath, reviewsCsv;
    auto* reviews = app.add_subcommand("reviews", "Export the decisions of a review file and their history");
    reviews->add_option("FILE", reviewsPath, "Review file")->required();
    reviews->add_option("--csv", reviewsCsv, "Write every decision and change as CSV to OUT (\"-\" for standard output)")
        ->option_text("OUT")
        ->required();

    std::string shell;
    auto* completion = app.add_subcommand("completion", "Print the shell completion script for bash or zsh");
    completion->add_option("SHELL", shell, "bash or zsh")->required()->check(CLI::IsMember({"bash", "zsh"}));

    auto usage = [&](const UsageError& e) {
        out.flush();
        err << usageErrorText(e) << std::flush;
        return 2;
    };
    auto commandOf = [&]() -> std::string {
        if (!args.empty() && (args[0] == "read" || args[0] == "audit" || args[0] == "reviews" || args[0] == "completion"))
            return args[0];
        return "";
    };

    try {
        checkWords(app, args);
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const UsageError& e) {
        return usage(e);
    } catch (const CLI::CallForHelp&) {
        const std::string command = commandOf();
        out << (command.empty() ? app.help() : app.get_subcommand(command)->help()) << std::flush;
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help() << std::flush;
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "corvanel " << CORVANEL_VERSION << "\n" << std::flush;
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage({e.what(), commandOf()});
    }

    try {
        if (*read) return commandRead(readOptions, out);
        if (*reviews) return commandReviews(reviewsPath, reviewsCsv, out);
        if (*completion) {
            out << completionScript(app, shell);
            checkStandardOutput(out);
            return 0;
        }
        return commandAudit(options, out, err);
    } catch (const UsageError& e) {
        return usage(e);
    } catch (const UserFailure& failure) {
        out.flush();
        err << "corvanel: " << failure.message << "\n" << std::flush;
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << "corvanel: " << e.what() << "\n" << std::flush;
        return 1;
    }
}

} // namespace corvanel::cli
