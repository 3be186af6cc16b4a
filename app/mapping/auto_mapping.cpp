#include "mapping/mapping.hpp"

#include <algorithm>
#include <cstdint>

namespace corvanel::mapping {
namespace {

// Value of a key that reads as a canonical array index ("0" or no leading zero, at most 10 digits,
// below 2^32 - 1), or -1.
int64_t indexValue(const std::string& key) {
    if (key.empty() || key.size() > 10) return -1;
    if (key.size() > 1 && key[0] == '0') return -1;
    int64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v < 4'294'967'295LL ? v : -1;
}

bool containsText(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

} // namespace

std::vector<std::string> orderedColumnKeys(const std::vector<std::string>& keys) {
    std::vector<std::pair<int64_t, std::string>> numeric;
    std::vector<std::string> rest;
    for (const auto& k : keys) {
        int64_t v = indexValue(k);
        if (v >= 0) {
            numeric.emplace_back(v, k);
        } else {
            rest.push_back(k);
        }
    }
    std::stable_sort(numeric.begin(), numeric.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (auto& n : numeric) out.push_back(std::move(n.second));
    for (auto& r : rest) out.push_back(std::move(r));
    return out;
}

std::string findColumnForField(const intake::DataTable& table, const std::vector<std::string>& aliases) {
    if (table.rowCount() == 0 || aliases.empty()) return "";
    const std::vector<std::string> candidates = orderedColumnKeys(table.columns);
    std::vector<std::string> normalized;
    normalized.reserve(candidates.size());
    for (const auto& c : candidates) normalized.push_back(intake::normalizeKey(c));

    const std::string first = intake::normalizeKey(aliases.front());
    for (size_t i = 0; i < candidates.size(); ++i)
        if (normalized[i] == first) return candidates[i];

    for (const auto& alias : aliases) {
        const std::string p = intake::normalizeKey(alias);
        for (size_t i = 0; i < candidates.size(); ++i)
            if (containsText(normalized[i], p) || containsText(p, normalized[i])) return candidates[i];
    }
    return "";
}

void autoMapColumns(const TableMap& tables, ColumnChoices& choices, const std::vector<FieldSpec>& fields) {
    for (const auto& field : fields) {
        if (field.kind != OptionKind::column) continue;
        const auto* table = tables.find(field.input);
        if (!table || !*table) continue;
        const std::string* current = choices.find(field.key);
        const auto& columns = (*table)->columns;
        if (current && std::find(columns.begin(), columns.end(), *current) != columns.end()) continue;
        choices.set(field.key, field.aliases.empty() ? std::string() : findColumnForField(**table, field.aliases));
    }
}

} // namespace corvanel::mapping
