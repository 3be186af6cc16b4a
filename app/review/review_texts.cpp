/*
 * Turns review data into display text: status and kind labels, count lines, the reasons for an
 * issue and decision times. A label goes from its English wording through word and is returned as
 * a view. A template takes the same path, and audit::fill then puts in its values, with counts
 * formatted by number and text from the data passed through inserted. Both time formats rest on
 * one calendar split in utcTime. Nothing is kept between calls, so they need no order.
 */
#include "review/review_texts.hpp"

#include "text/format.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace corvanel::review {
namespace {

using namespace wording;

// Pairs each wording with a note on where it shows. A new wording constant needs an entry here
// too, or reviewTemplates will not list it. The chip entries are the same kindInfo texts that
// kindText looks up, so table and lookup agree on the English key.
constexpr audit::Template kTemplates[] = {
    {kOpen, "review status of an issue or a vendor: not decided yet"},
    {kConfirmed, "review status: the issue was checked and is real"},
    {kNotAnIssue, "review status: the issue was checked and can be ignored"},
    {kMixed, "review status of a vendor whose issues have different statuses"},
    {kChanged, "mark on an issue decided earlier whose facts have changed since; it is open again"},
    {kKindSharedTax, "chip and filter of an issue kind: the tax ID is also another vendor's"},
    {kKindSharedBank, "chip and filter of an issue kind: the bank account is also another vendor's"},
    {kKindSharedPhone, "chip and filter of an issue kind: the phone is also another vendor's"},
    {kKindSharedAddress, "chip and filter of an issue kind: the address is also another vendor's"},
    {kKindSharedEmail, "chip and filter of an issue kind: the email is also another vendor's"},
    {kKindLookalike, "chip and filter of an issue kind: the name looks like another vendor's"},
    {kKindMissingTax, "chip and filter of an issue kind"},
    {kKindMissingBank, "chip and filter of an issue kind"},
    {kKindPersonalEmail, "chip and filter of an issue kind: the email is at a personal mail provider"},
    {kKindEmployeeBank, "chip and filter of an issue kind: the bank account is an employee's"},
    {kKindEmployeePhone, "chip and filter of an issue kind: the phone is an employee's"},
    {kKindEmployeeAddress, "chip and filter of an issue kind: the address is an employee's"},
    {kReviewedLine, "line under the metrics; {reviewed}, {dismissed} and {confirmed} are counts of issues"},
    {kClusterTitle, "title of a group of vendors whose names look alike; {n} is a count of two or more"},
    {kWhySharedValue, "why an issue was raised; {value} is the value several vendors hold"},
    {kWhyOthers, "heading above the links to the other vendors holding the same value"},
    {kWhyNameKeys, "why an issue was raised; {name} and {other} are the two names as compared"},
    {kWhyDistance, "why an issue was raised; {distance} is a count of letter changes, {percent} a whole number"},
    {kWhyEmployee, "why an issue was raised; {employee} is the employee, {field} the vendor column compared"},
    {kWhyEmployeeValue, "why an issue was raised; {value} is the vendor's value that an employee also holds"},
    {kDecidedBy, "under a decided issue; {user} is who decided, {time} a date and time such as 2025-03-07 14:05 UTC"},
};

std::string_view word(const audit::TextStyle& style, std::string_view english) {
    return style.wording ? style.wording(english) : english;
}

std::string number(const audit::TextStyle& style, uint64_t n) {
    return style.number ? style.number(n, true) : text::groupThousands(n);
}

} // namespace

std::span<const audit::Template> reviewTemplates() { return kTemplates; }

std::string_view statusText(Status s, const audit::TextStyle& style) {
    // There is no default label, so a compiler that checks switches can point out a new status
    // without a case. Open leaves the switch and shares the last return with any value outside the
    // enumeration.
    switch (s) {
    case Status::confirmed: return word(style, kConfirmed);
    case Status::notAnIssue: return word(style, kNotAnIssue);
    case Status::open: break;
    }
    return word(style, kOpen);
}

std::string_view rowStatusText(RowStatus s, const audit::TextStyle& style) {
    switch (s) {
    case RowStatus::mixed: return word(style, kMixed);
    case RowStatus::confirmed: return word(style, kConfirmed);
    case RowStatus::notAnIssue: return word(style, kNotAnIssue);
    case RowStatus::open: break;
    }
    return word(style, kOpen);
}

std::string_view kindText(PartKind k, const audit::TextStyle& style) {
    return word(style, kindInfo(k).chip);
}

std::string reviewedLine(const ReviewCounts& counts, const audit::TextStyle& style) {
    std::string out;
    // The formatted counts are temporaries that live until this statement ends, long enough for
    // fill to read them.
    audit::fill(out, word(style, kReviewedLine),
                {{"reviewed", number(style, counts.reviewed)},
                 {"dismissed", number(style, counts.notAnIssue)},
                 {"confirmed", number(style, counts.confirmed)}});
    return out;
}

std::string clusterTitle(size_t vendors, const audit::TextStyle& style) {
    std::string out;
    audit::fill(out, word(style, kClusterTitle), {{"n", number(style, vendors)}});
    return out;
}

namespace {

// A value inserted into a line: isolated when the style asks, so that "64-1720619" stays as it is in
// right-to-left text.
std::string inserted(const audit::TextStyle& style, std::string_view value) {
    if (!style.isolate) return std::string(value);
    std::string out;
    out.reserve(value.size() + audit::kIsolateOpen.size() + audit::kIsolateClose.size());
    return out.append(audit::kIsolateOpen).append(value).append(audit::kIsolateClose);
}

} // namespace

std::vector<std::string> whyLines(const IssueDetail& issue, const audit::TextStyle& style) {
    std::vector<std::string> lines;
    // Works on a copy, so the caller's issue keeps its plain values while the fields here are
    // replaced by their inserted forms.
    IssueWhy why = issue.why;
    // These strings own the inserted texts. They are declared outside the branches so that a field
    // that only views its text stays valid through the last call of line.
    std::string value, name, other, employee, field, employeeValue;
    why.value = value = inserted(style, why.value);
    why.nameKey = name = inserted(style, why.nameKey);
    why.otherNameKey = other = inserted(style, why.otherNameKey);
    why.employee = employee = inserted(style, why.employee);
    why.field = field = inserted(style, why.field);
    why.employeeValue = employeeValue = inserted(style, why.employeeValue);
    const auto line = [&](std::string_view tpl, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
        // Adds an empty string to the result and fills it in place, so each call yields one line,
        // in call order.
        audit::fill(lines.emplace_back(), word(style, tpl), values);
    };
    // At most one branch runs. A kind that is neither shared, look-alike nor employee, such as
    // missingTax, passes them all and returns no lines.
    if (isShared(issue.kind)) {
        line(kWhySharedValue, {{"value", why.value}});
        // Without other rows the heading would stand above nothing, so it is left out.
        if (!why.otherRows.empty()) lines.emplace_back(word(style, kWhyOthers));
    } else if (issue.kind == PartKind::lookalike) {
        line(kWhyNameKeys, {{"name", why.nameKey}, {"other", why.otherNameKey}});
        // Similarity is a fraction, shown as a whole percentage with halves rounded up: 0.875
        // gives 87.5, then 88.
        line(kWhyDistance, {{"distance", number(style, why.distance)},
                            {"percent", number(style, static_cast<uint64_t>(std::llround(why.similarity * 100.0)))}});
    } else if (isEmployee(issue.kind)) {
        line(kWhyEmployee, {{"employee", why.employee}, {"field", why.field}});
        line(kWhyEmployeeValue, {{"value", why.employeeValue}});
    }
    return lines;
}

std::string decidedLine(const IssueDetail& issue, const audit::TextStyle& style) {
    std::string out;
    // For an undecided issue, user and timeMs are not read and the result stays empty.
    if (issue.decided)
        audit::fill(out, word(style, kDecidedBy),
                    {{"user", inserted(style, issue.user)}, {"time", inserted(style, decisionTime(issue.timeMs))}});
    return out;
}

namespace {

// A time in milliseconds since 1970 as its UTC date and the seconds into that day.
struct UtcTime {
    int year;
    unsigned month, day;
    // Whole seconds from 0 to 86399, with the milliseconds dropped.
    int64_t second;
};

UtcTime utcTime(int64_t timeMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds{timeMs}};
    // Floor rounds towards the past, which keeps the remainder non-negative before 1970 as well:
    // -1 ms falls on 1969-12-31 at second 86399, where truncation would give 1970-01-01 and a
    // negative time.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            duration_cast<seconds>(at - day).count()};
}

} // namespace

std::string decisionTime(int64_t timeMs) {
    const UtcTime t = utcTime(timeMs);
    char buffer[48];
    // Seconds are cut off, not rounded: second 50759 is 14:05:59 and prints as 14:05, from 50759 /
    // 3600 = 14 and 50759 / 60 % 60 = 5.
    std::snprintf(buffer, sizeof buffer, "%d-%02u-%02u %02d:%02d UTC", t.year, t.month, t.day,
                  static_cast<int>(t.second / 3600), static_cast<int>(t.second / 60 % 60));
    return buffer;
}

std::string decisionTimeIso(int64_t timeMs) {
    const UtcTime t = utcTime(timeMs);
    char buffer[48];
    // Unlike decisionTime, pads the year to four digits and keeps the seconds: 50759 % 60 = 59.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  static_cast<int>(t.second / 3600), static_cast<int>(t.second / 60 % 60),
                  static_cast<int>(t.second % 60));
    return buffer;
}

} // namespace corvanel::review
