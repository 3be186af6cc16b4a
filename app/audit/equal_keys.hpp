// Rows grouped by equal keys, for tables of up to 200,000 rows without an allocation per row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

inline constexpr uint32_t kNoRow = UINT32_MAX;

// The key of every row, in one buffer. An empty key takes part in no group.
class KeyColumn {
public:
    explicit KeyColumn(size_t rows) { offset_.reserve(rows + 1); offset_.push_back(0); }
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

} // namespace corvanel::audit
