// The Review page's words in the user's language: the review texts (app/review/review_texts.hpp)
// rendered through the catalog, and the severity labels.
#pragma once
#include "review/review_table.hpp"
#include "review/review_texts.hpp"

#include <QString>
#include <QStringList>

#include <span>

namespace corvanel::screens::review_words {

// A wording of the review and audit texts in the current language (catalog lookup, the locale's
// numbers). Built anew after a language change.
audit::TextStyle currentStyle();

QString severityLabel(Severity s);
QString statusLabel(review::Status s);
QString rowStatusLabel(review::RowStatus s);
// Stable keys for QML colours and tests: "open", "mixed", "confirmed", "not-an-issue".
QString rowStatusKey(review::RowStatus s);
QString statusKey(review::Status s);

// The kind chips the filter offers, in order ("N more look-alikes" goes with look-alikes).
struct KindChip {
    std::string_view key;  // the kind's code
    review::KindMask mask;
    PartKind kind;  // whose label the chip shows
};
std::span<const KindChip> kindChips();
QString kindLabel(PartKind kind);
// The labels of the chips a row's kinds light up, in chip order.
QStringList kindLabels(review::KindMask kinds);

} // namespace corvanel::screens::review_words
