/*
 * Renders the parts of an audit result, which hold row numbers, indexes and counts, as readable
 * sentences. Each text takes the same path: the part's kind picks an English template, the style
 * may swap it for a translation, and labels, values and numbers are prepared and filled into its
 * placeholders. Issue texts are appended to a buffer the caller supplies, so that one routine
 * serves both a single issue and the joined details of a row. The parts are only read; the working
 * buffers belong to the thread and are reused from text to text.
 */
#include "audit/texts.hpp"

#include "audit/edit_distance.hpp"
#include "audit/lookalike.hpp"
#include "text/format.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace corvanel::audit {
namespace {

using namespace wording;

constexpr Template kTemplates[] = {
    {kSharesTax, "issue of a vendor; {vendors} lists the other vendors with the same tax ID"},
    {kSharesBank, "issue of a vendor; {vendors} lists the other vendors with the same bank account"},
    {kSharesPhone, "issue of a vendor; {vendors} lists the other vendors with the same phone"},
    {kSharesAddress, "issue of a vendor; {vendors} lists the other vendors with the same address"},
    {kSharesEmail, "issue of a vendor; {vendors} lists the other vendors with the same email"},
    {kLooksLike, "issue of a vendor; {vendor} is another vendor with a similar name"},
    {kLooksLikeOneMore, "issue of a vendor after its named look-alikes; {n} is 1"},
    {kLooksLikeMore, "issue of a vendor after its named look-alikes; {n} is a count of two or more"},
    {kNoTax, "issue of a vendor"},
    {kNoBank, "issue of a vendor"},
    {kPersonalEmail, "issue of a vendor: its email is at a personal mail provider"},
    {kMatchesEmployee, "issue of a vendor; {employee} is the employee, {column} the vendor column compared"},
    {kShareTaxTitle, "finding title; {n} is a count of two or more"},
    {kShareBankTitle, "finding title; {n} is a count of two or more"},
    {kSharePhoneTitle, "finding title; {n} is a count of two or more"},
    {kShareAddressTitle, "finding title; {n} is a count of two or more"},
    {kShareEmailTitle, "finding title; {n} is a count of two or more"},
    {kDuplicateTitle, "finding title"},
    {kDuplicateDetail, "finding detail; {vendor} and {other} are the two vendors, {percent} a whole number"},
    {kMorePairs, "detail of the last duplicate finding when there are too many to list; {n} is a count"},
    {kEmployeeTitle, "finding title; {vendor} is the vendor"},
    {kEmployeeDetail, "finding detail; {column} is the vendor column compared, {employee} the employee"},
    {kIssueListSeparator, "between vendors listed in an issue"},
    {kFindingListSeparator, "between vendors listed in a finding"},
    {kListTail, "end of a list of vendors cut short; {n} is how many more"},
    {kDetailsSeparator, "between the issues of one vendor in the issue table"},
    {kOneMoreIssue, "end of a vendor's issues cut short; {n} is 1"},
    {kMoreIssues, "end of a vendor's issues cut short; {n} is a count of two or more"},
    {kSummary, "summary sentence over the results; {flagged} and {total} are counts of vendors"},
    {kSummaryWithStaff, "summary sentence when an employee list was given; {flagged} and {total} are counts"},
};

// The English template itself is the lookup key, so a changed English wording no longer matches a
// catalog entry made for the old one.
std::string_view word(const TextStyle& style, std::string_view english) {
    return style.wording ? style.wording(english) : english;
}

// A label, key or value as inserted into a template: isolated when the style asks, else the text itself.
class Inserted {
public:
    // Without isolation the object only points at the caller's text, which must therefore outlive
    // it; with isolation it points at its own held_.
    Inserted(const TextStyle& style, std::string_view text) : view_(text) {
        if (!style.isolate) return;
        held_.reserve(text.size() + kIsolateOpen.size() + kIsolateClose.size());
        held_.append(kIsolateOpen).append(text).append(kIsolateClose);
        view_ = held_;
    }
    // A copy's view_ would still point into the held_ of the object it was copied from.
    Inserted(const Inserted&) = delete;
    operator std::string_view() const { return view_; }

private:
    std::string held_;
    std::string_view view_;
};

// Writes the marks straight into the output, which spares list items the temporary string that
// Inserted builds.
void appendInserted(std::string& out, const TextStyle& style, std::string_view text) {
    if (style.isolate) out += kIsolateOpen;
    out += text;
    if (style.isolate) out += kIsolateClose;
}

std::string number(const TextStyle& style, uint64_t n, bool grouped) {
    if (style.number) return style.number(n, grouped);
    return grouped ? text::groupThousands(n) : std::to_string(n);
}

// Appends the labels of `rows` (ascending) except `skip`, joined by the separator; beyond `limit`
// labels the rest is counted in the list's tail.
void appendJoined(std::string& out, const AuditParts& parts, std::span<const uint32_t> rows, std::string_view separator,
                  size_t limit, const TextStyle& style, uint32_t skip = UINT32_MAX) {
    const std::string_view sep = word(style, separator);
    size_t shown = 0;
    // The count leaves out `skip` only if it is in the list, which the binary search can tell
    // because rows ascend; the default UINT32_MAX stands for no row. For an issue on a value
    // shared by 25 vendors, total is 24, 20 are named and the tail says 4.
    const size_t total = rows.size() - (std::binary_search(rows.begin(), rows.end(), skip) ? 1 : 0);
    for (uint32_t r : rows) {
        if (r == skip) continue;
        if (shown == limit) break;
        // Tests the labels shown, not the position, so that skipping the first row leaves no
        // separator at the front.
        if (shown) out += sep;
        appendInserted(out, style, parts.labels[r]);
        ++shown;
    }
    if (total > shown) {
        out += sep;
        fill(out, word(style, kListTail), {{"n", number(style, total - shown, true)}});
    }
}

// Texts are rendered into these per-thread buffers and handed out as exact-size copies: one heap
// block per text instead of a block for each growth step (a large run renders millions of texts).
std::string& scratch() {
    // Each call empties the thread's one buffer, so a function still building its text here must
    // not call another that takes it. This is why rowDetails uses appendIssueText and not
    // issueText.
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

// The list inserted into a "Shares ..." issue, held apart from the text it goes into.
std::string& listScratch() {
    // A second buffer is needed because the text under construction may already sit in scratch(),
    // and taking that again would erase it.
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

std::span<const uint32_t> rowsOf(const AuditParts& parts, const SharedValue& v) {
    return {parts.groupRows.data() + v.rowsStart, parts.groupRows.data() + v.rowsEnd};
}

} // namespace

std::span<const Template> textTemplates() { return kTemplates; }

void fill(std::string& out, std::string_view tpl,
          std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    text::fillPlaceholders(out, tpl, values);
}

namespace {

// What issue.ref means depends on the kind: an index into parts.shared, the row of the other
// vendor, a count of further look-alikes, or an index into parts.employeeMatches. Kinds of the
// missing family do not read it.
void appendIssueText(std::string& out, const AuditParts& parts, const IssuePart& issue, const TextStyle& style) {
    const KindInfo& kind = kindInfo(issue.kind);
    switch (kind.family) {
    case KindFamily::shared: {
        const SharedValue& v = parts.shared[issue.ref];
        std::string& vendors = listScratch();
        // Passing issue.row as the row to skip keeps a vendor out of its own list of others.
        appendJoined(vendors, parts, rowsOf(parts, v), kIssueListSeparator, kNamedInIssue, style, issue.row);
        fill(out, word(style, kind.issue), {{"vendors", vendors}});
        break;
    }
    case KindFamily::lookalike:
        if (issue.kind == PartKind::lookalike) {
            const Inserted vendor(style, parts.labels[issue.ref]);
            fill(out, word(style, kind.issue), {{"vendor", vendor}});
        } else if (issue.kind == PartKind::lookalikeMore) {
            // One further vendor needs the singular template, as the kind's own wording is plural.
            fill(out, word(style, issue.ref == 1 ? kLooksLikeOneMore : kind.issue), {{"n", number(style, issue.ref, true)}});
        }
        break;  // lookalikeTail: a finding only
    case KindFamily::missing: out += word(style, kind.issue); break;
    case KindFamily::employee: {
        const EmployeeMatch& m = parts.employeeMatches[issue.ref];
        // Named objects, because the value list given to fill holds only views of them.
        const Inserted employee(style, parts.texts[m.employee]), column(style, parts.texts[m.column]);
        fill(out, word(style, kind.issue), {{"employee", employee}, {"column", column}});
        break;
    }
    }
}

} // namespace

std::string issueText(const AuditParts& parts, const IssuePart& issue, const TextStyle& style) {
    std::string& out = scratch();
    appendIssueText(out, parts, issue, style);
    return out;
}

// finding.a is read by kind, as an index into parts.shared or parts.employeeMatches. The count in
// a shared title covers the whole group, unlike an issue's list, which leaves out its own vendor.
std::string findingTitle(const AuditParts& parts, const FindingPart& finding, const TextStyle& style) {
    std::string& out = scratch();
    if (isShared(finding.kind)) {
        fill(out, word(style, kindInfo(finding.kind).findingTitle),
             {{"n", number(style, parts.shared[finding.a].size(), false)}});
    } else if (isEmployee(finding.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[finding.a];
        const Inserted vendor(style, parts.labels[m.vendorRow]);
        fill(out, word(style, kindInfo(finding.kind).findingTitle), {{"vendor", vendor}});
    } else {
        out += word(style, kindInfo(finding.kind).findingTitle);
    }
    return out;
}

std::string findingDetail(const AuditParts& parts, const FindingPart& finding, const TextStyle& style) {
    std::string& out = scratch();
    if (isShared(finding.kind)) {
        // No row is skipped, since a finding belongs to the group and not to one vendor: of 25
        // vendors 21 are named and the tail says 4.
        appendJoined(out, parts, rowsOf(parts, parts.shared[finding.a]), kFindingListSeparator, kNamedInFinding, style);
    } else if (isEmployee(finding.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[finding.a];
        const Inserted column(style, parts.texts[m.column]), employee(style, parts.texts[m.employee]);
        fill(out, word(style, kEmployeeDetail), {{"column", column}, {"employee", employee}});
    } else if (finding.kind == PartKind::lookalike) {
        const Inserted vendor(style, parts.labels[finding.a]), other(style, parts.labels[finding.b]);
        // The similarity is a fraction rounded to the nearest whole percent: 0.876 shows as 88,
        // and 0.996 as 100 although the names differ.
        fill(out, word(style, kDuplicateDetail),
             {{"vendor", vendor},
              {"other", other},
              {"percent", number(style, static_cast<uint64_t>(std::llround(finding.similarity * 100.0)), false)}});
    } else if (finding.kind == PartKind::lookalikeTail) {
        fill(out, word(style, kMorePairs), {{"n", number(style, finding.count(), true)}});
    }
    return out;
}

// The flag withStaff alone picks the template, whether or not an employee matched. Both counts are
// shown without thousands grouping.
std::string summaryText(const AuditParts& parts, const TextStyle& style) {
    std::string out;
    fill(out, word(style, parts.withStaff ? kSummaryWithStaff : kSummary),
         {{"flagged", number(style, parts.rows.size(), false)}, {"total", number(style, parts.vendorCount, false)}});
    return out;
}

// Shows a leading run of the issues and counts the others. With maxBytes 40 and issues of 25 and
// 20 bytes, the second would reach 25 + 2 + 20 = 47, so it is taken back and counted. The tail is
// added after the size check, so the result can be longer than maxBytes.
std::string rowDetails(const AuditParts& parts, std::span<const IssuePart> issues, size_t maxBytes,
                       const TextStyle& style, uint32_t* folded) {
    const std::string_view sep = word(style, kDetailsSeparator);
    std::string& out = scratch();
    uint32_t left = 0;
    for (size_t k = 0; k < issues.size(); ++k) {
        // After the first issue that did not fit, later ones are counted even if they are short
        // enough, so the shown issues stay an unbroken start of the list.
        if (k > 0 && left > 0) {
            left += issueWeight(issues[k]);  // counted, not shown: no text needed
            continue;
        }
        // The issue is rendered at the end of the details and taken back when it does not fit.
        const size_t start = out.size() + (k == 0 ? 0 : sep.size());
        if (k > 0) out += sep;
        appendIssueText(out, parts, issues[k], style);
        const std::string_view text = std::string_view(out).substr(start);
        if (k == 0) {
            if (text.size() > maxBytes) {
                // `text` points into `out`, so the cut version has to be a string of its own
                // before it replaces the buffer. A first issue cut this way counts as shown and is
                // not added to the tail.
                const std::string cut = cutToFit(text, maxBytes);
                out = cut;
            }
        } else if (left == 0 && out.size() <= maxBytes) {
            // fits
        } else {
            // Takes back the separator along with the issue. This branch is reached only for k >
            // 0, where start includes the separator's length, so the subtraction cannot go below
            // zero.
            out.resize(start - sep.size());
            // Adds the weight, not 1: a hidden shared value and a hidden "7 more" look-alike part
            // make the tail say 8.
            left += issueWeight(issues[k]);
        }
    }
    if (left > 0) {
        out += sep;
        fill(out, word(style, left == 1 ? kOneMoreIssue : kMoreIssues), {{"n", number(style, left, true)}});
    }
    if (folded) *folded = left;
    return out;
}

// Two numberings meet here: tableRow is a position in parts.rows, while issues carry the vendor
// row stored there. The search needs parts.issues sorted by row; the probe's kind and ref play no
// part in the comparison. A row without issues gives an empty span. The span points into
// parts.issues and ends with it.
std::span<const IssuePart> issuesOfRow(const AuditParts& parts, size_t tableRow) {
    assert(tableRow < parts.rows.size());
    const uint32_t row = parts.rows[tableRow].row;
    const auto range = std::equal_range(parts.issues.begin(), parts.issues.end(), IssuePart{row, {}, 0},
                                        [](const IssuePart& a, const IssuePart& b) { return a.row < b.row; });
    return {parts.issues.data() + (range.first - parts.issues.begin()), static_cast<size_t>(range.second - range.first)};
}

// The returned views point into the parts, which must outlive them. Kinds without a branch here,
// such as a missing detail or the counted look-alikes, keep an empty subject and empty facts.
IssueFacts issueFacts(const AuditParts& parts, const IssuePart& issue) {
    IssueFacts f{parts.vendorKeys[issue.row], kindCode(issue.kind), {}, {}};
    if (isShared(issue.kind)) {
        f.facts[0] = parts.texts[parts.shared[issue.ref].key];
    } else if (issue.kind == PartKind::lookalike) {
        f.subject = parts.vendorKeys[issue.ref];
        // The row's own name comes first, so the same pair seen from the other vendor has its
        // facts in reverse order.
        f.facts[0] = parts.nameKeys[issue.row];
        f.facts[1] = parts.nameKeys[issue.ref];
    } else if (isEmployee(issue.kind)) {
        const EmployeeMatch& m = parts.employeeMatches[issue.ref];
        f.subject = parts.texts[m.key];
        f.facts[0] = parts.texts[m.key];
    }
    return f;
}

size_t nameKeyDistance(std::string_view a, std::string_view b) {
    const std::string ca = compactForm(a), cb = compactForm(b);
    // An edit distance cannot exceed the longer length, so this bound never cuts the result short:
    // compact forms "kitten" and "sitting" give bound 7 and distance 3.
    return boundedEditDistance(ca, cb, std::max(ca.size(), cb.size()));
}

std::string cutToFit(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Three bytes are kept for the ellipsis in UTF-8. `end` is the first byte dropped; if it
    // continues a character, the cut moves back to that character's start. With limit 8 and
    // "abcdéfghi" (10 bytes), end starts at 5, inside "é", and moves to 4, giving "abcd…" in 7
    // bytes. A limit below 3 leaves the ellipsis alone.
    size_t end = limit >= 3 ? limit - 3 : 0;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string(text.substr(0, end)) + "\u2026";
}

} // namespace corvanel::audit
