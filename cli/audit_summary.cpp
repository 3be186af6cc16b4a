/*
 * Prints an audit result as plain text: metrics, summary sentence, findings grouped by severity
 * and kind, then the tables. Long groups and tables are cut, with a count of what was left out.
 */
#include "audit_summary.hpp"

#include <iomanip>
#include <map>

namespace corvanel::cli {
namespace {

constexpr size_t kShownPerKind = 5;
constexpr size_t kShownRows = 20;

} // namespace

void printSummary(const AuditResult& result, std::ostream& out) {
    for (const auto& m : result.metrics) out << std::left << std::setw(12) << m.label << m.value << "\n";
    out << "\n" << result.summary << "\n";
    const AuditParts& parts = result.parts;
    for (Severity s : kSeverities) {
        // Kinds in the order their first finding comes.
        std::vector<PartKind> kinds;
        std::map<PartKind, std::vector<size_t>> byKind;
        // Severity comes from result.findings and kind from parts.findings, paired by index, so
        // the loop stops at the shorter list.
        for (size_t k = 0; k < result.findings.size() && k < parts.findings.size(); ++k) {
            if (result.findings[k].severity != s) continue;
            auto& list = byKind[parts.findings[k].kind];
            // The map sorts by kind, so this list keeps the order of first appearance.
            if (list.empty()) kinds.push_back(parts.findings[k].kind);
            list.push_back(k);
        }
        if (kinds.empty()) continue;
        out << "\n" << severityName(s) << ":\n";
        for (PartKind kind : kinds) {
            const auto& list = byKind[kind];
            out << "  " << kindCode(kind) << " (" << list.size() << ")\n";
            // With 8 findings of a kind, 5 are printed and the line after says 3 more.
            for (size_t i = 0; i < list.size() && i < kShownPerKind; ++i) {
                const Finding& f = result.findings[list[i]];
                out << "    " << f.title << " — " << f.detail << "\n";
            }
            if (list.size() > kShownPerKind)
                out << "    ... " << list.size() - kShownPerKind << " more (use --json or --report)\n";
        }
    }
    for (const auto& table : result.tables) {
        out << "\n" << table.title << " (" << table.rows.size() << ")\n";
        for (size_t r = 0; r < table.rows.size() && r < kShownRows; ++r) {
            // Needs a rowSeverities entry for each row; one without a value prints as "[]".
            out << "  [" << (table.rowSeverities[r] ? severityName(*table.rowSeverities[r]) : "") << "]";
            for (const auto& cell : table.rows[r]) out << "  " << cell;
            out << "\n";
        }
        if (table.rows.size() > kShownRows)
            out << "  … and " << table.rows.size() - kShownRows << " more rows (use --json or --csv for all)\n";
    }
}

} // namespace corvanel::cli
