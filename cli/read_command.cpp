/*
 * Defines the "read" subcommand and runs it. runRead checks the paths, loads the input, parses it
 * into a table, and then either writes that table as JSON or prints it for reading. A table that
 * cannot be parsed ends as a UserFailure that starts with the input's shown name.
 */
#include "read_command.hpp"

#include "cli_support.hpp"
#include "intake/intake.hpp"
#include "json_out.hpp"
#include "output_target.hpp"
#include "table_print.hpp"

namespace corvanel::cli {

CLI::App* addReadCommand(CLI::App& app, ReadOptions& options) {
    auto* read = app.add_subcommand("read", "Read a CSV/TSV/TXT or XLSX file and show its table");
    read->add_option("FILE", options.path, "File to read (\"-\" for standard input)")->required();
    read->add_option("--json", options.jsonOut, "Write the table as JSON to OUT (\"-\" for standard output)")
        ->option_text("OUT");
    addInputOptions(*read, options.input, "FILE");
    return read;
}

int runRead(const ReadOptions& options, std::ostream& out) {
    checkPaths("read", {{"--json", options.jsonOut}}, {options.path});
    const intake::ReadOptions readOptions = toReadOptions(options.input, "read");
    const std::string label = shownName(options.path);
    fileio::InputFile file = readInput(label, options.path);
    // The lambda lets the table be const although the parsing sits inside a try block.
    const intake::DataTable table = [&] {
        try {
            return intake::readTable(std::move(file.bytes), file.name, intake::kChosenFileMaxBytes, readOptions);
        } catch (const intake::TableReadError& e) {
            throw UserFailure{label + ": " + e.what()};
        }
    }();
    if (!options.jsonOut.empty()) {
        OutputWriter writer(options.jsonOut, out);
        // Text goes to the writer piece by piece; an exception on the way skips commit, which is
        // what makes the output visible.
        writeTableJson(table, [&](std::string_view text) { writer.write(text); });
        writer.commit();
    } else {
        printTable(table, out);
        // printTable never tests the stream, so without this check a failed write would still
        // return 0.
        checkStandardOutput(out);
    }
    return 0;
}

} // namespace corvanel::cli
