/*
 * Measures each column's widest text, starting from the bold title and widening for longer cells,
 * then adds padding and applies the cap. The number of titles fixes the number of widths: surplus
 * cells in a row are ignored, and short rows are accepted.
 */
#include "column_widths.hpp"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace corvanel::screens {

QVariantList columnWidths(const QStringList& titles, const std::vector<IssueRow>& rows) {
    QFont cellFont(QStringLiteral("Public Sans"));
    cellFont.setPixelSize(13);
    QFont headFont = cellFont;
    headFont.setWeight(QFont::Bold);
    const QFontMetricsF cellMetrics(cellFont), headMetrics(headFont);
    constexpr qreal padding = 24;
    std::vector<qreal> widths;
    for (const QString& title : titles) widths.push_back(headMetrics.horizontalAdvance(title));
    for (const IssueRow& row : rows)
        for (size_t c = 0; c < widths.size() && c < static_cast<size_t>(row.cells.size()); ++c)
            widths[c] = std::max(widths[c], cellMetrics.horizontalAdvance(row.cells[static_cast<qsizetype>(c)]));
    QVariantList out;
    // A text 100.2 wide gives 101 + 24 = 125; one 270 wide gives 294, cut to 280.
    for (qreal w : widths) out << std::min(kMaxCellWidth, std::ceil(w) + padding);
    return out;
}

} // namespace corvanel::screens
