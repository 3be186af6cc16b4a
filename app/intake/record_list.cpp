/*
 * Binary-searches the stored columns of sparse records, tests records for blankness and appends
 * whole ones.
 */
#include "intake/record_list.hpp"

#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::intake {

std::string_view Record::operator[](size_t column) const {
    const auto at = std::lower_bound(positions_.begin(), positions_.end(), column);
    // With positions {0, 3}, column 2 finds 3 and so yields an empty view.
    return at != positions_.end() && *at == column ? cells_[at - positions_.begin()] : std::string_view();
}

bool Record::isBlank() const {
    return std::all_of(cells_.begin(), cells_.end(), [](std::string_view cell) { return text::isBlank(cell); });
}

void RecordList::addRecord(const std::vector<std::string>& record) {
    // Cells already in the open record stay in front of these.
    for (const auto& cell : record) add(pool->add(cell));
    endRecord();
}

} // namespace corvanel::intake
