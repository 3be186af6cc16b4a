#include "review_words.hpp"

#include "l10n/localisation.hpp"
#include "screens/display_text.hpp"

#include <QLocale>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace corvanel::screens::review_words {
namespace {

using review::kindBit;

// One chip per kind that is its own chip, in kind order; it also filters the kinds shown under it
// ("N more look-alikes" under look-alikes).
constexpr auto kChips = [] {
    std::array<KindChip, review::kChipKinds.size()> chips{};
    for (size_t c = 0; c < chips.size(); ++c) {
        const PartKind kind = review::kChipKinds[c];
        review::KindMask mask = 0;
        for (const KindInfo& k : kKinds)
            if (k.chipKind == kind) mask = static_cast<review::KindMask>(mask | kindBit(k.kind));
        chips[c] = {kindCode(kind), mask, kind};
    }
    return chips;
}();

} // namespace

audit::TextStyle currentStyle() {
    // Translations are kept here so that the views handed out stay valid while the style lives.
    auto words = std::make_shared<std::unordered_map<std::string, std::string>>();
    audit::TextStyle style;
    style.wording = [words](std::string_view english) -> std::string_view {
        auto it = words->find(std::string(english));
        if (it == words->end()) it = words->emplace(std::string(english), l10n::translate(english)).first;
        return it->second;
    };
    style.number = [](uint64_t n, bool grouped) {
        return grouped ? shownCount(n).toStdString() : std::to_string(n);
    };
    // As the results view: in a right-to-left language every inserted name and value is isolated.
    style.isolate = shownLanguage().rightToLeft();
    return style;
}

QString severityLabel(Severity s) { return translated(severityWord(s)); }

QString statusLabel(review::Status s) { return qstr(review::statusText(s, currentStyle())); }

QString rowStatusLabel(review::RowStatus s) { return qstr(review::rowStatusText(s, currentStyle())); }

QString rowStatusKey(review::RowStatus s) {
    switch (s) {
    case review::RowStatus::open: return QStringLiteral("open");
    case review::RowStatus::mixed: return QStringLiteral("mixed");
    case review::RowStatus::confirmed: return QStringLiteral("confirmed");
    case review::RowStatus::notAnIssue: return QStringLiteral("not-an-issue");
    }
    return {};
}

QString statusKey(review::Status s) {
    switch (s) {
    case review::Status::open: return QStringLiteral("open");
    case review::Status::confirmed: return QStringLiteral("confirmed");
    case review::Status::notAnIssue: return QStringLiteral("not-an-issue");
    }
    return {};
}

std::span<const KindChip> kindChips() { return kChips; }

QString kindLabel(PartKind kind) { return qstr(review::kindText(kind, currentStyle())); }

QStringList kindLabels(review::KindMask kinds) {
    QStringList out;
    for (const KindChip& chip : kChips)
        if (kinds & chip.mask) out << kindLabel(chip.kind);
    return out;
}

} // namespace corvanel::screens::review_words
