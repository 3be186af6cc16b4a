// Display texts: every English text the screens show passes through the shared translation lookup.
#pragma once
#include "l10n/language.hpp"
#include "l10n/localisation.hpp"
#include "audit/texts.hpp"
#include "outputs/result_wording.hpp"
#include "text/format.hpp"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvanel::screens {

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString translated(std::string_view english) { return qstr(l10n::translate(english)); }
// The same with its named placeholders filled in, as every text of the program fills them (l10n::Params).
inline QString translated(std::string_view english, const l10n::Params& params) {
    return qstr(l10n::translate(english, params));
}

// The interface language's wording and number formats, made again only when the language changes.
inline const l10n::Language& shownLanguage() {
    static l10n::Language language;
    const std::string& code = l10n::localisation().currentLanguage();
    if (language.option().code != code) language = l10n::Language(code);
    return language;
}

// A count as the interface language writes it (grouped, Latin digits; "200,000" in English).
inline std::string shownCountText(uint64_t n) {
    const l10n::Language& language = shownLanguage();
    return language.english() ? text::groupThousands(n) : language.numbers().count(n);
}
inline QString shownCount(uint64_t n) { return qstr(shownCountText(n)); }

// A rendered result text for the screen. Qt lays a text out in the direction of its first strong
// character, skipping isolated values; a right-to-left text that starts with a name (a finding's list
// of vendors) would read left to right, so it opens with U+200F RIGHT-TO-LEFT MARK.
inline QString shownText(const outputs::ResultWording& wording, std::string_view text) {
    return wording.language().rightToLeft() ? QStringLiteral("\u200F") + qstr(text) : qstr(text);
}

// A result's texts as the screens show them: in the interface language, and in a right-to-left one
// with inserted labels and values isolated so that Latin names keep their order.
// REQUIRES: `result` outlives the wording (see ResultWording).
inline outputs::ResultWording shownWording(const AuditResult& result) {
    const l10n::Language& language = shownLanguage();
    return outputs::ResultWording(result, language, language.rightToLeft());
}

// The summary and a shared value's finding title name counts that the result's English texts keep
// plain (the outputs keep their bytes); on screen they are grouped like every other English count.
inline const audit::TextStyle& groupedEnglish() {
    static const audit::TextStyle style{{}, [](uint64_t n, bool) { return shownCount(n).toStdString(); }, false};
    return style;
}

inline std::string shownSummary(const outputs::ResultWording& wording, const AuditResult& result) {
    if (wording.english() && result.parts.vendorCount >= 1000) return audit::summaryText(result.parts, groupedEnglish());
    return wording.summary();
}

// Only a shared value's title holds a count; it changes only from 1,000 vendors on.
inline std::string shownFindingTitle(const outputs::ResultWording& wording, const AuditResult& result, size_t index) {
    if (wording.english() && index < result.parts.findings.size()) {
        const FindingPart& part = result.parts.findings[index];
        if (isShared(part.kind) && part.a < result.parts.shared.size() && result.parts.shared[part.a].size() >= 1000)
            return audit::findingTitle(result.parts, part, groupedEnglish());
    }
    return wording.findingTitle(index);
}

} // namespace corvanel::screens
