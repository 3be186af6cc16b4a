// Numbers, percentages and dates in one language's conventions (CLDR, through ICU): "200,000",
// "200.000", "2,00,000", "200 000"; "33 %", "%33"; "7. März 2025", "2025年3月7日".
//
// Digits are always the Latin 0-9, also where the language's default numbering system is another
// (Arabic and Bengali): vendor IDs, amounts and bank details in finance software of those regions are
// written in Latin digits, and counts next to them read best in the same digits. Grouping, separators
// and percent signs still follow the language (Hindi and Bengali group by lakh: 2,00,000).
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvanel::l10n {

class NumberFormat {
public:
    // For a language code of languageOptions(); any other code formats as English.
    explicit NumberFormat(std::string_view code);
    ~NumberFormat();
    NumberFormat(NumberFormat&&) noexcept;
    NumberFormat& operator=(NumberFormat&&) noexcept;

    // A count, with the language's thousands grouping when `grouped` (as CLDR sets it: Spanish
    // leaves four-digit numbers ungrouped), else its digits alone.
    std::string count(uint64_t n, bool grouped = true) const;
    // A whole percentage with the language's percent pattern.
    std::string percent(int64_t whole) const;
    // A calendar date in the language's long form.
    std::string date(std::chrono::year_month_day date) const;

private:
    struct Formatters;
    std::unique_ptr<Formatters> f_;
};

} // namespace corvanel::l10n
