// Records as the table readers produce them: untrimmed cell texts, stored sparsely.
#pragma once
#include "intake/text_pool.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::intake {

// One record of a RecordList: `size()` cells, of which only the non-empty ones are stored.
class Record {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const Record* record, size_t column, size_t stored)
            : record_(record), column_(column), stored_(stored) {}
        std::string_view operator*() const {
            return stored_ < record_->positions_.size() && record_->positions_[stored_] == column_
                       ? record_->cells_[stored_]
                       : std::string_view();
        }
        const_iterator& operator++() {
            if (stored_ < record_->positions_.size() && record_->positions_[stored_] == column_) ++stored_;
            ++column_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.column_ == b.column_; }

    private:
        const Record* record_ = nullptr;
        size_t column_ = 0;
        size_t stored_ = 0;
    };

    Record(std::span<const std::string_view> cells, std::span<const uint32_t> positions, size_t width)
        : cells_(cells), positions_(positions), width_(width) {}

    // Cells in all, empty ones included.
    size_t size() const { return width_; }
    // The cell at a column ("" when empty). O(log stored cells).
    std::string_view operator[](size_t column) const;
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, width_, positions_.size()}; }
    // The non-empty cells and their columns, in column order.
    std::span<const std::string_view> storedCells() const { return cells_; }
    std::span<const uint32_t> storedPositions() const { return positions_; }
    // True when every cell is empty after trimming.
    bool isBlank() const;

private:
    std::span<const std::string_view> cells_;
    std::span<const uint32_t> positions_;
    size_t width_;
};

// Records as the readers produce them: untrimmed cell texts, views into `pool` (or into memory the
// pool keeps alive). Only non-empty cells take room, so a record of millions of empty cells costs a
// number, not millions of views.
struct RecordList {
    std::shared_ptr<TextPool> pool = std::make_shared<TextPool>();
    std::vector<std::string_view> cells;  // the non-empty cells of all records, in order
    std::vector<uint32_t> positions;      // the column of each of `cells` within its record
    std::vector<size_t> ends;             // ends[i] = one past the last stored cell of record i
    std::vector<uint32_t> widths;         // widths[i] = cells of record i, empty ones included

    size_t size() const { return ends.size(); }
    Record operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        return Record({cells.data() + begin, ends[i] - begin}, {positions.data() + begin, ends[i] - begin}, widths[i]);
    }
    // The open record: everything added since the last endRecord().
    Record openRecord() const {
        const size_t begin = ends.empty() ? 0 : ends.back();
        return Record({cells.data() + begin, cells.size() - begin}, {positions.data() + begin, cells.size() - begin},
                      openWidth_);
    }
    // Appends the next cell of the open record.
    void add(std::string_view cell) { addAt(openWidth_, cell); }
    // Sets the cell at `column` (not before the open record's end); the cells between stay empty.
    void addAt(size_t column, std::string_view cell) {
        if (!cell.empty()) {
            cells.push_back(cell);
            positions.push_back(static_cast<uint32_t>(column));
        }
        openWidth_ = static_cast<uint32_t>(column + 1);
    }
    // Makes the open record at least `width` cells wide.
    void extendTo(size_t width) {
        if (width > openWidth_) openWidth_ = static_cast<uint32_t>(width);
    }
    void endRecord() {
        ends.push_back(cells.size());
        widths.push_back(openWidth_);
        openWidth_ = 0;
    }
    // Drops the cells added since the last endRecord().
    void discardOpenRecord() {
        const size_t begin = ends.empty() ? 0 : ends.back();
        cells.resize(begin);
        positions.resize(begin);
        openWidth_ = 0;
    }
    // Drops all records and the open one; the pool stays.
    void clear() {
        cells.clear();
        positions.clear();
        ends.clear();
        widths.clear();
        openWidth_ = 0;
    }
    // False once the records after the first, as rows as wide as the first, would exceed maxCells.
    // Readers that drop blank records check this as they go, before the table pads any row.
    bool fitsCells(size_t maxCells) const {
        return size() < 2 || widths[0] == 0 || size() - 1 <= maxCells / widths[0];
    }
    // Convenience for tests and small callers.
    void addRecord(const std::vector<std::string>& record);

private:
    uint32_t openWidth_ = 0;
};

} // namespace corvanel::intake
