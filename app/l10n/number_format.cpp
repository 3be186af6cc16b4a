/*
 * Formats counts, percentages and dates through ICU objects that the constructor builds once for a
 * language and the const methods then reuse. The locale is set first because the other formatters
 * are derived from it. When ICU reports an error, count and percent fall back to plain decimal
 * digits, while date gives an empty string if its formatter could not be created.
 */
#include "l10n/number_format.hpp"

#include "l10n/languages.hpp"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

namespace corvanel::l10n {

struct NumberFormat::Formatters {
    icu::Locale locale;
    icu::number::LocalizedNumberFormatter grouped, plain, percent;
    std::unique_ptr<icu::DateFormat> date;
};

namespace {

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace

NumberFormat::NumberFormat(std::string_view code) : f_(std::make_unique<Formatters>()) {
    // Latin digits and the Gregorian calendar in every language (see the header).
    const std::string tag = std::string(findOption(code).code) + "@numbers=latn;calendar=gregorian";
    f_->locale = icu::Locale(tag.c_str());
    const auto base = icu::number::NumberFormatter::withLocale(f_->locale);
    f_->grouped = base.grouping(UNUM_GROUPING_AUTO);
    f_->plain = base.grouping(UNUM_GROUPING_OFF);
    // The percent unit adds the sign without scaling, so 33 is shown as 33 percent and not 3300.
    f_->percent = base.unit(icu::MeasureUnit::getPercent()).grouping(UNUM_GROUPING_AUTO);
    f_->date.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, f_->locale));
    // The date format takes ownership of the new zone.
    if (f_->date) f_->date->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
}

// Defined here because deleting through f_ needs the complete Formatters type.
NumberFormat::~NumberFormat() = default;
// Leaves the source with a null f_, so it may only be destroyed or assigned to afterwards.
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;

std::string NumberFormat::count(uint64_t n, bool grouped) const {
    UErrorCode status = U_ZERO_ERROR;
    // int64_t holds every count a run can produce.
    const auto text = (grouped ? f_->grouped : f_->plain).formatInt(static_cast<int64_t>(n), status).toString(status);
    return U_SUCCESS(status) ? utf8(text) : std::to_string(n);
}

std::string NumberFormat::percent(int64_t whole) const {
    UErrorCode status = U_ZERO_ERROR;
    const auto text = f_->percent.formatInt(whole, status).toString(status);
    return U_SUCCESS(status) ? utf8(text) : std::to_string(whole) + "%";
}

std::string NumberFormat::date(std::chrono::year_month_day date) const {
    // Days since 1970-01-01: 2 January 1970 is day 1, which becomes 36 hours, or 129,600,000 ms,
    // below.
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // Noon UTC of the day, formatted in UTC: the same calendar day whatever the machine's zone.
    const UDate at = (static_cast<double>(days) * 24.0 + 12.0) * 3600.0 * 1000.0;
    icu::UnicodeString text;
    if (f_->date) f_->date->format(at, text);
    return utf8(text);
}

} // namespace corvanel::l10n
