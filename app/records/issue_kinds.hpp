// The kinds of issues and findings, and everything the program says or decides per kind, in one
// table. Adding a kind is one enumerator, one row of kKinds and the check that raises it; the codes,
// fields, wordings, severities, chips and finding groups elsewhere are read from here.
#pragma once
#include "records/severity.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvanel {

// Declaration order is never changed: it is the order of kKinds, of the Review page's chips and of
// the kind bits in saved filters. A new kind goes at the end.
enum class PartKind : uint8_t {
    sharedTax, sharedBank, sharedPhone, sharedAddress, sharedEmail,  // a value shared by several vendors
    lookalike,      // issue: the name looks like another vendor's; finding: one such pair
    lookalikeMore,  // issue: further look-alikes counted rather than named
    lookalikeTail,  // finding: further pairs counted rather than listed
    missingTax, missingBank, personalEmail,
    employeeBank, employeePhone, employeeAddress,  // a vendor's value equals an employee's
};

// How a kind's parts are laid out (see IssuePart::ref and FindingPart).
enum class KindFamily : uint8_t { shared, lookalike, missing, employee };

struct KindInfo {
    PartKind kind;
    std::string_view code;   // stable lower-case code, in files and on the command line
    std::string_view field;  // the vendor field it is about: tax, bank, phone, address, email or name
    KindFamily family;
    // The English issue text (a template, audit/texts.hpp); empty for a finding-only kind.
    // lookalikeMore's is the plural; its singular is audit::wording::kLooksLikeOneMore.
    std::string_view issue;
    // The English finding title; empty for an issue-only kind.
    std::string_view findingTitle;
    Severity findingSeverity;
    // The Review page's chip, and the kind whose chip and filter bit an issue of this kind shows
    // under (a counted look-alike is a look-alike).
    std::string_view chip;
    PartKind chipKind;
    // The heading findings of this kind are gathered under when there are many, and its stable key;
    // kinds that share a title template share a group.
    std::string_view groupKey;
    std::string_view groupHeading;
};

namespace kind_wording {
inline constexpr std::string_view kLooksLikeMore = "Name looks like {n} more vendors";
inline constexpr std::string_view kMatchesEmployee = "Matches employee {employee} ({column})";
inline constexpr std::string_view kDuplicateTitle = "Possible duplicate vendor";
inline constexpr std::string_view kEmployeeTitle = "{vendor} matches an employee";
inline constexpr std::string_view kLookalikeChip = "Look-alike name";
} // namespace kind_wording

inline constexpr KindInfo kKinds[] = {
    {PartKind::sharedTax, "shared-tax", "tax", KindFamily::shared, "Shares tax ID with {vendors}",
     "{n} vendors share one tax ID", Severity::high, "Shared tax ID", PartKind::sharedTax, "shared-tax",
     "Vendors sharing a tax ID"},
    {PartKind::sharedBank, "shared-bank", "bank", KindFamily::shared, "Shares bank account with {vendors}",
     "{n} vendors share one bank account", Severity::high, "Shared bank account", PartKind::sharedBank, "shared-bank",
     "Vendors sharing a bank account"},
    {PartKind::sharedPhone, "shared-phone", "phone", KindFamily::shared, "Shares phone with {vendors}",
     "{n} vendors share one phone", Severity::medium, "Shared phone", PartKind::sharedPhone, "shared-phone",
     "Vendors sharing a phone number"},
    {PartKind::sharedAddress, "shared-address", "address", KindFamily::shared, "Shares address with {vendors}",
     "{n} vendors share one address", Severity::medium, "Shared address", PartKind::sharedAddress, "shared-address",
     "Vendors sharing an address"},
    {PartKind::sharedEmail, "shared-email", "email", KindFamily::shared, "Shares email with {vendors}",
     "{n} vendors share one email", Severity::medium, "Shared email", PartKind::sharedEmail, "shared-email",
     "Vendors sharing an email address"},
    {PartKind::lookalike, "lookalike", "name", KindFamily::lookalike, "Name looks like {vendor}",
     kind_wording::kDuplicateTitle, Severity::medium, kind_wording::kLookalikeChip, PartKind::lookalike, "lookalike",
     "Possible duplicate vendors"},
    {PartKind::lookalikeMore, "lookalike-more", "name", KindFamily::lookalike, kind_wording::kLooksLikeMore, {},
     Severity::medium, kind_wording::kLookalikeChip, PartKind::lookalike, "lookalike", "Possible duplicate vendors"},
    {PartKind::lookalikeTail, "lookalike-tail", "name", KindFamily::lookalike, {}, kind_wording::kDuplicateTitle,
     Severity::medium, kind_wording::kLookalikeChip, PartKind::lookalike, "lookalike", "Possible duplicate vendors"},
    {PartKind::missingTax, "missing-tax", "tax", KindFamily::missing, "No tax ID", {}, Severity::info,
     "Missing tax ID", PartKind::missingTax, "other", "Findings"},
    {PartKind::missingBank, "missing-bank", "bank", KindFamily::missing, "No bank account", {}, Severity::info,
     "Missing bank account", PartKind::missingBank, "other", "Findings"},
    {PartKind::personalEmail, "personal-email", "email", KindFamily::missing, "Personal email domain", {},
     Severity::info, "Personal email", PartKind::personalEmail, "other", "Findings"},
    {PartKind::employeeBank, "employee-bank", "bank", KindFamily::employee, kind_wording::kMatchesEmployee,
     kind_wording::kEmployeeTitle, Severity::high, "Employee bank account", PartKind::employeeBank, "employee",
     "Vendors matching an employee"},
    {PartKind::employeePhone, "employee-phone", "phone", KindFamily::employee, kind_wording::kMatchesEmployee,
     kind_wording::kEmployeeTitle, Severity::high, "Employee phone", PartKind::employeePhone, "employee",
     "Vendors matching an employee"},
    {PartKind::employeeAddress, "employee-address", "address", KindFamily::employee, kind_wording::kMatchesEmployee,
     kind_wording::kEmployeeTitle, Severity::high, "Employee address", PartKind::employeeAddress, "employee",
     "Vendors matching an employee"},
};

inline constexpr size_t kKindCount = std::size(kKinds);

constexpr const KindInfo& kindInfo(PartKind k) { return kKinds[static_cast<size_t>(k)]; }

// Whether an English text names a bank account, a tax ID or an employee: a vendor whose issue text
// does is high risk (labels of the vendors and employees it names included, so a vendor named
// "Employee Benefits" is not, one named "employee store" is; the search is case-sensitive). None of
// the three contains ", " or can begin inside an issue's lead and end in a label, so a text mentions
// one exactly when its lead or one of the labels it names does.
constexpr bool mentionsHighRisk(std::string_view text) {
    return text.find("bank account") != std::string_view::npos || text.find("tax ID") != std::string_view::npos ||
           text.find("employee") != std::string_view::npos;
}

// Whether every issue of the kind is about a high-risk subject, whatever vendors it names: its lead
// mentions one.
constexpr bool leadMentionsHighRisk(PartKind k) { return mentionsHighRisk(kindInfo(k).issue); }

constexpr std::string_view kindCode(PartKind k) { return kindInfo(k).code; }
constexpr std::string_view kindField(PartKind k) { return kindInfo(k).field; }
constexpr bool isShared(PartKind k) { return kindInfo(k).family == KindFamily::shared; }
constexpr bool isEmployee(PartKind k) { return kindInfo(k).family == KindFamily::employee; }

namespace kind_checks {
constexpr bool rowsInEnumOrder() {
    for (size_t k = 0; k < kKindCount; ++k)
        if (static_cast<size_t>(kKinds[k].kind) != k) return false;
    return true;
}
constexpr bool everyKindWorded() {
    for (const KindInfo& info : kKinds) {
        if (info.code.empty() || info.field.empty() || info.chip.empty() || info.groupKey.empty()) return false;
        if (info.issue.empty() && info.findingTitle.empty()) return false;  // neither issue nor finding
        if (kindInfo(info.chipKind).chipKind != info.chipKind) return false;  // a chip stands for itself
    }
    return true;
}
} // namespace kind_checks
static_assert(kKindCount == static_cast<size_t>(PartKind::employeeAddress) + 1,
              "one row of kKinds per PartKind: a new kind needs its row, and the last kind named here");
static_assert(kind_checks::rowsInEnumOrder(), "kKinds rows are in PartKind order");
static_assert(kind_checks::everyKindWorded(), "every kind has a code, a field, a chip, a group and a text");
static_assert(kKindCount <= 16, "the Review page keeps one bit per kind in 16 bits");

} // namespace corvanel
