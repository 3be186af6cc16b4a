#include "mapping/mapping.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace corvanel::mapping {
namespace {

// Value of a key that reads as a canonical array index ("0" or no leading zero, at most 10 digits,
// below 2^32 - 1), or -1.
int64_t indexValue(std::string_view key) {
    if (key.empty() || key.size() > 10) return -1;
    if (key.size() > 1 && key[0] == '0') return -1;
    int64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v < 4'294'967'295LL ? v : -1;
}

// The columns of a table in candidate order, with their normalised keys. Built once per table: a
// table may have millions of columns, so candidates are indexes, not copies of the keys.
class Candidates {
public:
    explicit Candidates(const intake::TextList& keys) : keys_(keys) {
        std::vector<std::pair<int64_t, uint32_t>> numeric;
        for (size_t i = 0; i < keys.size(); ++i) {
            const int64_t v = indexValue(keys[i]);
            if (v >= 0) numeric.emplace_back(v, static_cast<uint32_t>(i));
        }
        std::stable_sort(numeric.begin(), numeric.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        numeric_.reserve(numeric.size());
        for (const auto& n : numeric) numeric_.push_back(n.second);
        isNumeric_.assign(keys.size(), false);
        for (uint32_t i : numeric_) isNumeric_[i] = true;
    }

    // Calls f(column) in candidate order until it returns true; gives that column, or -1.
    template <class F>
    ptrdiff_t find(F&& f) const {
        for (uint32_t i : numeric_)
            if (f(i)) return i;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (!isNumeric_[i] && f(i)) return static_cast<ptrdiff_t>(i);
        return -1;
    }
    std::vector<std::string> orderedKeys() const {
        std::vector<std::string> out;
        out.reserve(keys_.size());
        find([&](size_t i) {
            out.emplace_back(keys_[i]);
            return false;
        });
        return out;
    }

private:
    const intake::TextList& keys_;
    std::vector<uint32_t> numeric_;
    std::vector<bool> isNumeric_;
};

// The normalised form of each key. Keys made by the table are already lower-case letters, digits
// and underscores, so for them this only drops the underscores.
intake::TextList normalizedKeys(const intake::TextList& keys) {
    intake::TextList out;
    size_t bytes = 0;
    for (auto key : keys) bytes += key.size();
    out.reserve(keys.size(), bytes);
    std::string scratch;
    for (auto key : keys) {
        const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (plain) {
            scratch.clear();
            for (char c : key)
                if (c != '_') scratch += c;
            out.push_back(scratch);
        } else {
            out.push_back(intake::normalizeKey(key));
        }
    }
    return out;
}

// Either text contains the other. Only the shorter can sit inside the longer.
bool eitherContains(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    if (b.empty()) return true;
    const char first = b[0];
    const char* p = a.data();
    const char* last = a.data() + (a.size() - b.size());
    while (p <= last) {
        p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
        if (!p) return false;
        if (std::memcmp(p, b.data(), b.size()) == 0) return true;
        ++p;
    }
    return false;
}

std::string findColumn(const intake::TextList& keys, const intake::TextList& normalized, const Candidates& candidates,
                       const std::vector<std::string>& aliases) {
    const std::string first = intake::normalizeKey(aliases.front());
    ptrdiff_t found = candidates.find([&](size_t i) { return normalized[i] == first; });
    if (found >= 0) return std::string(keys[found]);

    for (const auto& alias : aliases) {
        const std::string p = intake::normalizeKey(alias);
        found = candidates.find([&](size_t i) { return eitherContains(normalized[i], p); });
        if (found >= 0) return std::string(keys[found]);
    }
    return "";
}

} // namespace

std::vector<std::string> orderedColumnKeys(const intake::TextList& keys) { return Candidates(keys).orderedKeys(); }

std::string findColumnForField(const intake::DataTable& table, const std::vector<std::string>& aliases) {
    if (table.rowCount() == 0 || aliases.empty()) return "";
    return findColumn(table.columns, normalizedKeys(table.columns), Candidates(table.columns), aliases);
}

void autoMapColumns(const TableMap& tables, ColumnChoices& choices, const std::vector<FieldSpec>& fields) {
    // The candidates of the table last looked at, kept for the next field of the same input.
    const intake::DataTable* prepared = nullptr;
    intake::TextList normalized;
    std::optional<Candidates> candidates;
    for (const auto& field : fields) {
        const auto* table = tables.find(field.input);
        if (!table || !*table) continue;
        const std::string* current = choices.find(field.key);
        const auto& columns = (*table)->columns;
        if (current && std::find(columns.begin(), columns.end(), *current) != columns.end()) continue;
        if (field.aliases.empty() || (*table)->rowCount() == 0) {
            choices.set(field.key, "");
            continue;
        }
        if (prepared != table->get()) {
            prepared = table->get();
            candidates.reset();
            normalized = normalizedKeys(columns);
            candidates.emplace(columns);
        }
        choices.set(field.key, findColumn(columns, normalized, *candidates, field.aliases));
    }
}

} // namespace corvanel::mapping
