// Widths of the issue table's columns, measured in the table's fonts.
#pragma once
#include "rows.hpp"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace corvanel::screens {

inline constexpr qreal kMaxCellWidth = 280;

// One width a column: its widest text (bold 13-pixel title, 13-pixel cells) plus 12 pixels on each
// side, at most kMaxCellWidth.
QVariantList columnWidths(const QStringList& titles, const std::vector<IssueRow>& rows);

} // namespace corvanel::screens
