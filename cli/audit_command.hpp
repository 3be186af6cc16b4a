// `corvanel audit`: loads a vendor master (and an employee list), runs the audit and writes its
// outputs; with --fail-on, tells a scheduled job whether flagged vendors remain.
#pragma once
#include "input_options.hpp"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace corvanel::cli {

struct AuditOptions {
    std::string vendors;
    bool sample = false;
    std::string staff;
    InputOptionTexts vendorInput;
    std::vector<std::string> columns;
    std::vector<std::string> staffColumns;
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
    bool findingsOnly = false;
};

CLI::App* addAuditCommand(CLI::App& app, AuditOptions& options);
int runAudit(const AuditOptions& options, std::ostream& out, std::ostream& err);

} // namespace corvanel::cli
