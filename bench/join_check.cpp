// corvanel_join_check VENDORS [STAFF]: runs the audit of the files (automatic column choices) once with
// the grouped look-alike join and once with the all-pairs reference, and compares the JSON that
// `corvanel audit --json` would write byte for byte. Prints both times; exit code 0 when identical.
#include "audit/run_state.hpp"
#include "intake/intake.hpp"
#include "json_out.hpp"
#include "mapping/mapping.hpp"
#include "workspace/descriptor.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace corvanel;

namespace {

std::shared_ptr<const intake::DataTable> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return std::make_shared<const intake::DataTable>(intake::readTable(std::move(s).str(), path, intake::kChosenFileMaxBytes));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: corvanel_join_check VENDORS [STAFF]\n";
        return 2;
    }
    TableMap tables;
    tables.set("vendors", load(argv[1]));
    if (argc > 2) tables.set("staff", load(argv[2]));
    ColumnChoices choices;
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);

    auto run = [&](audit::NameMatcher matcher, const char* what) {
        const auto start = std::chrono::steady_clock::now();
        const AuditResult result = audit::analyzeVendorsWith(tables, choices, {}, matcher);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << what << ": " << seconds << " s\n";
        return cli::auditJsonText(choices, result);
    };
    const std::string fast = run(audit::matchNames, "grouped join");
    const std::string reference = run(audit::matchNamesAllPairs, "all pairs");
    const bool same = fast == reference;
    std::cout << (same ? "identical" : "DIFFERENT") << " JSON (" << fast.size() << " bytes)\n";
    return same ? 0 : 1;
}
