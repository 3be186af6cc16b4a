#include "review_words.hpp"

#include "l10n/localisation.hpp"
#include "screens/display_text.hpp"

#include <QLocale>

#include <memory>
#include <string>
#include <unordered_map>

namespace corvanel::screens::review_words {
namespace {

using review::kindBit;

constexpr KindChip kChips[] = {
    {"shared-tax", kindBit(PartKind::sharedTax), PartKind::sharedTax},
    {"shared-bank", kindBit(PartKind::sharedBank), PartKind::sharedBank},
    {"shared-phone", kindBit(PartKind::sharedPhone), PartKind::sharedPhone},
    {"shared-address", kindBit(PartKind::sharedAddress), PartKind::sharedAddress},
    {"shared-email", kindBit(PartKind::sharedEmail), PartKind::sharedEmail},
    {"lookalike", static_cast<review::KindMask>(kindBit(PartKind::lookalike) | kindBit(PartKind::lookalikeMore)),
     PartKind::lookalike},
    {"missing-tax", kindBit(PartKind::missingTax), PartKind::missingTax},
    {"missing-bank", kindBit(PartKind::missingBank), PartKind::missingBank},
    {"personal-email", kindBit(PartKind::personalEmail), PartKind::personalEmail},
    {"employee-bank", kindBit(PartKind::employeeBank), PartKind::employeeBank},
    {"employee-phone", kindBit(PartKind::employeePhone), PartKind::employeePhone},
    {"employee-address", kindBit(PartKind::employeeAddress), PartKind::employeeAddress},
};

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

QString severityLabel(Severity s) {
    switch (s) {
    case Severity::high: return translated("High");
    case Severity::medium: return translated("Medium");
    case Severity::low: return translated("Low");
    case Severity::info: return translated("Info");
    }
    return {};
}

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
