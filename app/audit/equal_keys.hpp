// Rows grouped by equal keys, for tables of up to 200,000 rows without an allocation per row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

inline constexpr uint32_t kNoRow = UINT32_MAX;

// The key of every row, in one buffer. An empty key takes part in no group.
class KeyColumn {
public:
    explicit KeyColumn(size_t rows) { offset_.reserve(rows + 1); offset_.push_back(0); }
    // Room for keys of `bytes` bytes in all, so a column whose size is known is built without growing.
    void reserveBytes(size_t bytes) { bytes_.reserve(bytes); }
    // Appends to the key of the row being built; endRow() finishes it.
    void append(std::string_view part) { bytes_ += part; }
    void append(char c) { bytes_ += c; }
    void endRow() { offset_.push_back(bytes_.size()); }
    // Drops what was appended to the row being built (its key becomes empty).
    void clearRow() { bytes_.resize(offset_.back()); }
    std::string_view rowText() const { return std::string_view(bytes_).substr(offset_.back()); }

    size_t rows() const { return offset_.size() - 1; }
    std::string_view key(size_t row) const {
        return std::string_view(bytes_).substr(offset_[row], offset_[row + 1] - offset_[row]);
    }

private:
    std::string bytes_;
    std::vector<size_t> offset_;
};

// For every row, the first row with an equal non-empty key (itself for the first), or kNoRow.
std::vector<uint32_t> firstRowOfEqualKey(const KeyColumn& keys);

// Rows with equal non-empty keys, as groups numbered in the order of their first row.
struct RowGroups {
    std::vector<uint32_t> groupOf;  // per row; kNoRow for an empty key or a group left out
    std::vector<uint32_t> start;    // rows of group g: rows[start[g], start[g + 1]), ascending
    std::vector<uint32_t> rows;

    size_t size() const { return start.empty() ? 0 : start.size() - 1; }
    uint32_t sizeOf(size_t g) const { return start[g + 1] - start[g]; }
    std::span<const uint32_t> group(size_t g) const { return {rows.data() + start[g], rows.data() + start[g + 1]}; }
};

// The groups of at least `minRows` rows; smaller ones are left out.
RowGroups groupEqualKeys(const KeyColumn& keys, uint32_t minRows = 1);

} // namespace corvanel::audit
