/*
 * Turns a list of words into one run of a subcommand and an exit code. The commands register their
 * options on the CLI11 app first; parsing then fills the option variables and marks the chosen
 * subcommand, which the second try block runs. Failures arrive as exceptions and end as a message
 * on err, while help and version texts go to out with code 0.
 */
#include "cli_main.hpp"

#include "audit_command.hpp"
#include "cli_support.hpp"
#include "completion.hpp"
#include "output_target.hpp"
#include "read_command.hpp"
#include "reviews_command.hpp"
#include "usage.hpp"
#include "word_check.hpp"

#include <CLI/CLI.hpp>

#include <iostream>

namespace corvanel::cli {

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Corvanel checks a vendor master for duplicates, shared bank details and other fraud signals.",
                 "corvanel"};
    app.set_version_flag("--version", std::string("corvanel ") + CORVANEL_VERSION);
    app.require_subcommand(1, 1);

    ReadOptions readOptions;
    auto* read = addReadCommand(app, readOptions);
    AuditOptions auditOptions;
    addAuditCommand(app, auditOptions);
    ReviewsOptions reviewsOptions;
    auto* reviews = addReviewsCommand(app, reviewsOptions);
    std::string shell;
    auto* completion = app.add_subcommand("completion", "Print the shell completion script for bash or zsh");
    completion->add_option("SHELL", shell, "bash or zsh")->required()->check(CLI::IsMember({"bash", "zsh"}));

    auto usage = [&](const UsageError& e) {
        // Flushed before err is written, so that the two keep their order where they share a
        // terminal.
        out.flush();
        err << usageErrorText(e) << std::flush;
        return 2;
    };
    auto commandOf = [&]() -> std::string {
        // Judges by the first word alone, so it also works when parsing stopped half way.
        if (!args.empty() && (args[0] == "read" || args[0] == "audit" || args[0] == "reviews" || args[0] == "completion"))
            return args[0];
        return "";
    };

    try {
        checkWords(app, args);
        // CLI11's parse(std::vector<std::string>&) takes the arguments last first (it pops them off
        // the back of the vector, as it does with its own copy of argv).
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
        // CLI11's help and version exceptions derive from ParseError, so their handlers must stand
        // above this one, or asking for help would end with code 2.
        return usage({e.what(), commandOf()});
    }

    try {
        // A subcommand converts to true once it was parsed. Exactly one is required, so when none
        // of these three was, it is audit.
        if (*read) return runRead(readOptions, out);
        if (*reviews) return runReviews(reviewsOptions, out);
        if (*completion) {
            out << completionScript(app, shell);
            checkStandardOutput(out);
            return 0;
        }
        return runAudit(auditOptions, out, err);
    } catch (const UsageError& e) {
        return usage(e);
    } catch (const UserFailure& failure) {
        // UserFailure is a plain struct, which the std::exception handler below would not catch.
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
