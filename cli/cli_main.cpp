#include "cli_main.hpp"

#include "intake/intake.hpp"
#include "json_out.hpp"
#include "output_file.hpp"
#include "outputs/outputs.hpp"
#include "progress_line.hpp"
#include "workspace/workspace_api.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace corvanel::cli {
namespace {

// A failure the user reads: printed alone on the last line of standard error, exit code 1.
struct UserFailure {
    std::string message;
};

struct File {
    std::string name;
    std::string bytes;
};

File readInputFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > intake::kChosenFileMaxBytes) throw UserFailure{intake::fileTooLargeMessage(intake::kChosenFileMaxBytes)};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UserFailure{"Could not open " + path + "."};
    // Read straight into the string the table will adopt: a stream buffer in between costs a copy
    // and several reallocations of up to 20 MiB.
    std::string bytes;
    constexpr size_t kStep = size_t{1} << 20;
    if (!ec) bytes.reserve(static_cast<size_t>(size) + kStep);
    while (in) {
        const size_t at = bytes.size();
        bytes.resize(at + kStep);
        in.read(bytes.data() + at, static_cast<std::streamsize>(kStep));
        bytes.resize(at + static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) throw UserFailure{"Could not read " + path + "."};
    return {fs::path(path).filename().string(), std::move(bytes)};
}

void printTableSummary(const intake::DataTable& table, std::ostream& out) {
    out << table.fileName;
    if (table.sheetName) out << " (sheet " << *table.sheetName << ")";
    out << ": " << table.rowCount() << " rows, " << table.columnCount() << " columns\n";
    for (size_t c = 0; c < table.columnCount(); ++c) {
        out << "  " << table.columns[c];
        if (!table.headers[c].empty()) out << "  \"" << table.headers[c] << "\"";
        out << "\n";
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

int commandRead(const std::string& path, const std::string& jsonOut, std::ostream& out) {
    File file = readInputFile(path);
    intake::DataTable table = [&] {
        try {
            return intake::readTable(std::move(file.bytes), file.name, intake::kChosenFileMaxBytes);
        } catch (const intake::TableReadError& e) {
            throw UserFailure{e.what()};
        }
    }();
    if (!jsonOut.empty()) {
        OutputWriter writer(jsonOut, out);
        writeTableJson(table, [&](std::string_view text) { writer.write(text); });
        writer.commit();
    } else {
        printTableSummary(table, out);
    }
    return 0;
}

struct AuditOptions {
    std::string vendors;
    bool sample = false;
    std::string staff;
    std::vector<std::string> columns;
    std::string jsonOut;
    std::string csvOut;
    std::string reportOut;
};

void loadInto(AuditWorkspace& workspace, const std::string& inputId, const std::string& path) {
    File file = readInputFile(path);
    workspace.loadFile(inputId, std::move(file.bytes), file.name, [](std::exception_ptr e) { std::rethrow_exception(e); });
    if (workspace.error()) throw UserFailure{*workspace.error()};
}

int commandAudit(const AuditOptions& options, std::ostream& out, std::ostream& err) {
    AuditWorkspace workspace(toolDescriptor(), std::make_shared<SyncJobRunner>());
    if (options.sample) {
        workspace.loadSample();
    } else {
        loadInto(workspace, "vendors", options.vendors);
    }
    if (!options.staff.empty()) loadInto(workspace, "staff", options.staff);
    for (const auto& assignment : options.columns) {
        const auto eq = assignment.find('=');
        workspace.chooseColumn(assignment.substr(0, eq), eq == std::string::npos ? "" : assignment.substr(eq + 1));
    }
    {
        ProgressLine progress(workspace, err, &err == &std::cerr && stderrIsTerminal());
        workspace.run();
    }
    if (workspace.error()) throw UserFailure{*workspace.error()};
    const AuditResult& result = *workspace.result();
    if (!options.jsonOut.empty()) {
        OutputWriter writer(options.jsonOut, out);
        writeAuditJson(workspace.columnChoices(), result, [&](std::string_view text) { writer.write(text); });
        writer.commit();
    }
    if (!options.csvOut.empty())
        writeOutput(options.csvOut, result.tables.empty() ? std::string() : outputs::csvFromTable(result.tables.front()), out);
    if (!options.reportOut.empty()) writeOutput(options.reportOut, outputs::buildReportHtml(result), out);
    // The readable summary would corrupt an output written to standard output.
    if (options.jsonOut.empty() && options.csvOut != "-" && options.reportOut != "-") printResult(result, out);
    return 0;
}

bool isKnownField(const std::string& key) {
    for (const auto& f : toolDescriptor().fields)
        if (f.key == key) return true;
    return false;
}

} // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Corvanel checks a vendor master for duplicates, shared bank details and other fraud signals.",
                 "corvanel"};
    app.set_version_flag("--version", std::string("corvanel ") + CORVANEL_VERSION);
    app.require_subcommand(1, 1);

    std::string readPath, readJson;
    auto* read = app.add_subcommand("read", "Read a CSV/TSV/TXT or XLSX file and show its table");
    read->add_option("FILE", readPath, "File to read")->required();
    read->add_option("--json", readJson, "Write the table as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");

    AuditOptions options;
    auto* audit = app.add_subcommand("audit", "Audit a vendor master (and optionally an employee list)");
    auto* vendorsOpt = audit->add_option("VENDORS", options.vendors, "Vendor master file");
    auto* sampleOpt = audit->add_flag("--sample", options.sample, "Use the built-in sample files");
    vendorsOpt->excludes(sampleOpt);
    audit->add_option("--staff", options.staff, "Employee list file")->option_text("FILE");
    audit->add_option("--column", options.columns, "Choose the column KEY for FIELD (KEY may be empty)")
        ->option_text("FIELD=KEY")
        ->allow_extra_args(false);
    audit->add_option("--json", options.jsonOut, "Write the result as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");
    audit->add_option("--csv", options.csvOut, "Write the issue table as CSV to OUT")->option_text("OUT");
    audit->add_option("--report", options.reportOut, "Write the printable HTML report to OUT")->option_text("OUT");

    auto usage = [&](const std::string& message) {
        err << "corvanel: " << message << "\n\n" << app.help() << std::flush;
        return 2;
    };

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help() << std::flush;
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help() << std::flush;
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "corvanel " << CORVANEL_VERSION << "\n" << std::flush;
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }

    try {
        if (*read) return commandRead(readPath, readJson, out);
        if (!options.sample && options.vendors.empty()) return usage("audit needs VENDORS or --sample");
        for (const auto& assignment : options.columns) {
            const auto field = assignment.substr(0, assignment.find('='));
            if (assignment.find('=') == std::string::npos || !isKnownField(field))
                return usage("--column expects FIELD=KEY with FIELD one of name, id, tax, bank, address, phone, email");
        }
        return commandAudit(options, out, err);
    } catch (const UserFailure& failure) {
        out.flush();
        err << failure.message << "\n" << std::flush;
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << e.what() << "\n" << std::flush;
        return 1;
    }
}

} // namespace corvanel::cli
