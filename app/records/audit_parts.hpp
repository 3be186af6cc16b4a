// What the audit's texts are made of: for every issue and finding its kind, the vendor rows and
// employee it names, the field, the matched value, the counts and the abbreviation tails. Every text
// of the result (English today, translated later) is a rendering of these parts (audit/texts.hpp).
//
// Kept flat for 200,000-row masters with millions of issues: one small record per issue or finding,
// the vendors a shared value groups stored once per group, and every text in a pool addressed by
// index. Nothing here allocates per issue.
#pragma once
#include "records/issue_kinds.hpp"

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel {

// Texts addressed by number, in one buffer.
class TextPool {
public:
    uint32_t add(std::string_view text) {
        bytes_ += text;
        start_.push_back(static_cast<uint32_t>(bytes_.size()));
        return static_cast<uint32_t>(start_.size() - 2);
    }
    std::string_view operator[](uint32_t i) const {
        assert(i + 1 < start_.size());
        return std::string_view(bytes_).substr(start_[i], start_[i + 1] - start_[i]);
    }
    size_t size() const { return start_.size() - 1; }
    // Room for `count` more texts of `bytes` in all: large pools filled to an exact size leave no
    // freed halves behind in the allocator.
    void reserve(size_t count, size_t bytes) {
        start_.reserve(start_.size() + count);
        bytes_.reserve(bytes_.size() + bytes);
    }
    // Empties every text whose `keep(i)` is false, in place, then releases the room freed.
    template <class Keep>
    void keepOnly(Keep keep) {
        uint32_t write = 0;
        for (size_t i = 0; i + 1 < start_.size(); ++i) {
            const uint32_t begin = start_[i], end = start_[i + 1];
            start_[i] = write;
            if (keep(i)) {
                std::char_traits<char>::move(bytes_.data() + write, bytes_.data() + begin, end - begin);
                write += end - begin;
            }
        }
        start_.back() = write;
        bytes_.resize(write);
        bytes_.shrink_to_fit();
    }
    void shrink() {
        bytes_.shrink_to_fit();
        start_.shrink_to_fit();
    }
    bool operator==(const TextPool&) const = default;

private:
    std::string bytes_;
    std::vector<uint32_t> start_ = {0};
};

// One value held by two or more vendors.
struct SharedValue {
    PartKind kind;          // sharedTax ... sharedEmail
    uint32_t rowsStart;     // its vendor rows: AuditParts::groupRows[rowsStart, rowsEnd), ascending
    uint32_t rowsEnd;
    uint32_t key;           // AuditParts::texts: the normalised key the rows share
    uint32_t shown;         // AuditParts::texts: the value as the group's first row holds it
    uint32_t size() const { return rowsEnd - rowsStart; }
    bool operator==(const SharedValue&) const = default;
};

// A vendor value equal to an employee's.
struct EmployeeMatch {
    PartKind kind;          // employeeBank, employeePhone or employeeAddress
    uint32_t vendorRow;
    uint32_t employeeRow;   // row of the employee list (the last employee holding the value)
    uint32_t column;        // AuditParts::texts: the vendor column key compared
    uint32_t employee;      // AuditParts::texts: the employee's label as named in texts
    uint32_t key;           // AuditParts::texts: the normalised value both hold
    uint32_t shown;         // AuditParts::texts: the vendor's cell
    bool operator==(const EmployeeMatch&) const = default;
};

// One issue of a vendor row. What `ref` means depends on the kind: for a shared value, its index in
// AuditParts::shared; for lookalike, the other vendor's row; for lookalikeMore, how many look-alikes
// it counts; for an employee kind, the index in AuditParts::employeeMatches; otherwise 0.
struct IssuePart {
    uint32_t row;
    PartKind kind;
    uint32_t ref;
    bool operator==(const IssuePart&) const = default;
};

// One finding. shared: a is the index in AuditParts::shared; lookalike: a < b are the two rows and
// similarity is theirs; lookalikeTail: count() pairs left unlisted; employee: a is the match index.
struct FindingPart {
    double similarity = 0.0;
    uint32_t a = 0;
    uint32_t b = 0;
    PartKind kind = PartKind::missingTax;
    uint64_t count() const { return (uint64_t{a} << 32) | b; }
    void setCount(uint64_t n) {
        a = static_cast<uint32_t>(n >> 32);
        b = static_cast<uint32_t>(n);
    }
    bool operator==(const FindingPart&) const = default;
};

// A row of the issue table: which vendor it is, how serious and what its details leave out.
struct RowPart {
    uint32_t row;      // vendor row
    uint32_t count;    // issues, as the table's count
    uint32_t folded;   // issues left out of the details text ("… and N more issues")
    // high when an issue is about a bank account, a tax ID or an employee (see mentionsHighRisk),
    // else medium for several issues and low for one
    Severity severity = Severity::low;
    bool operator==(const RowPart&) const = default;
};

struct AuditParts {
    uint32_t vendorCount = 0;
    bool withStaff = false;
    bool idMapped = false;            // vendor keys are IDs; else name keys
    std::vector<RowPart> rows;        // issue table order
    std::vector<IssuePart> issues;    // by row, then in the order the row's details list them
    std::vector<FindingPart> findings; // one per AuditResult::findings, same order
    std::vector<SharedValue> shared;
    std::vector<uint32_t> groupRows;
    std::vector<EmployeeMatch> employeeMatches;
    TextPool texts;                   // values, keys, column keys and employee labels named above
    // Per vendor row, empty for rows no text names: the label as named inside texts (cut after
    // kMaxLabelBytesInText), the name key, and the review key (ID, or name key without an ID column).
    TextPool labels, nameKeys, vendorKeys;

    bool operator==(const AuditParts&) const = default;
};

} // namespace corvanel
