// Review decisions in a table: stored and new ones taken into the statuses shown, found by key
// through one flat hash table of the issues' keys; new ones made from a selection.
#include "review/review_table.hpp"

#include <algorithm>
#include <functional>
#include <tuple>

namespace corvanel::review {
namespace {

// Each field is folded in after the previous ones are mixed, so that the order of the fields
// matters. Different keys may still collide, which is why lookups also compare the strings.
// std::hash values are only guaranteed to repeat within one run of the program, so these must not
// be stored.
uint64_t keyHash(std::string_view vendor, std::string_view kind, std::string_view subject) {
    const std::hash<std::string_view> h;
    uint64_t x = h(vendor);
    x = (x ^ (x >> 29)) * 0x9e3779b97f4a7c15ull + h(kind);
    x = (x ^ (x >> 29)) * 0x9e3779b97f4a7c15ull + h(subject);
    return x;
}

// Lets the look-alike bit pick an "N more look-alikes" issue as well: its `bits` hold both its own
// bit and that of lookalike, and one match is enough.
bool selected(const IssuePart& issue, KindMask kinds) {
    KindMask bits = kindBit(issue.kind);
    if (issue.kind == PartKind::lookalikeMore) bits |= kindBit(PartKind::lookalike);
    return (bits & kinds) != 0;
}

} // namespace

// Fills the index that take(), forget() and issueOfKey() probe. It must be complete before any of
// them runs: with an empty index they change nothing or find nothing.
void ReviewTable::buildKeyIndex() {
    const AuditParts& parts = result_->parts;
    // At least twice as many slots as issues keeps the table at most half full, so a probe for an
    // absent hash always meets an empty slot and ends. 8 issues give 16 slots, 20 give 64; the
    // power of two lets a mask replace the modulo.
    size_t size = 16;
    while (size < parts.issues.size() * 2) size *= 2;
    issueByKey_.assign(size, 0);
    keyHash_.resize(parts.issues.size());
    sameKey_.assign(parts.issues.size(), 0);
    const size_t mask = size - 1;
    for (uint32_t k = 0; k < parts.issues.size(); ++k) {
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[k]);
        const uint64_t h = keyHash_[k] = keyHash(f.vendor, f.kind, f.subject);
        size_t at = h & mask;
        while (issueByKey_[at] != 0 && keyHash_[issueByKey_[at] - 1] != h) at = (at + 1) & mask;
        // Links are kept as index + 1, so that 0 can mean an empty slot or the end of a chain.
        sameKey_[k] = issueByKey_[at];
        issueByKey_[at] = k + 1;
    }
}

// Uses a table of its own rather than issueByKey_, which the constructor may be filling on another
// thread at the same time. Sets only issue states and decisions_; the rows' statuses need
// summarise() afterwards.
void ReviewTable::applyStored(const DecisionIndex& decisions) {
    // One pass over the issues in order against a hash table of the decisions' keys: the issues'
    // parts are read in memory order and each decision is copied once, when an issue has it.
    const std::vector<Decision>& all = decisions.decisions();
    if (all.empty() || all.size() >= UINT32_MAX) return;
    size_t size = 16;
    while (size < all.size() * 2) size *= 2;
    const size_t mask = size - 1;
    std::vector<uint64_t> hashes(all.size());
    std::vector<uint32_t> table(size, 0), next(all.size(), 0);
    // Inserted last first, so that a chain lists equal keys in store order: the first is in force,
    // as DecisionIndex::apply finds it.
    for (size_t i = all.size(); i-- > 0;) {
        const uint64_t h = hashes[i] = keyHash(all[i].key.vendor, all[i].key.kind, all[i].key.subject);
        size_t at = h & mask;
        while (table[at] != 0 && hashes[table[at] - 1] != h) at = (at + 1) & mask;
        next[i] = table[at];
        table[at] = static_cast<uint32_t>(i + 1);
    }
    const AuditParts& parts = result_->parts;
    std::vector<uint32_t> copiedAt(all.size(), UINT32_MAX);
    decisions_.reserve(std::min(all.size(), parts.issues.size()));
    for (uint32_t k = 0; k < parts.issues.size(); ++k) {
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[k]);
        const uint64_t h = keyHash(f.vendor, f.kind, f.subject);
        size_t at = h & mask;
        while (table[at] != 0 && hashes[table[at] - 1] != h) at = (at + 1) & mask;
        for (uint32_t i = table[at]; i != 0; i = next[i - 1]) {
            const Decision& d = all[i - 1];
            if (d.key.vendor != f.vendor || d.key.kind != f.kind || d.key.subject != f.subject) continue;
            // Issues with one key share one copy in decisions_. take() relies on this when it
            // overwrites a decision in place.
            uint32_t& copy = copiedAt[i - 1];
            if (copy == UINT32_MAX) {
                copy = static_cast<uint32_t>(decisions_.size());
                decisions_.push_back(d);
            }
            IssueState& s = issues_[k];
            // A decision holds only for the facts it was made on. When their fingerprint differs
            // now, the issue reads open with `changed` set, yet keeps its link so that the earlier
            // note and user can still be shown.
            const bool holds = d.fingerprint == fingerprintOf({f.facts[0], f.facts[1]});
            s.decision = copy;
            s.status = holds ? d.status : Status::open;
            s.changed = !holds;
            break;
        }
    }
}

// Changes issue states but not row statuses: the caller must run summarise() on the rows in
// `touched`, which may hold duplicates and kNoRow. A decision whose key no issue has changes
// nothing.
void ReviewTable::take(const Decision& d, std::vector<uint32_t>& touched) {
    if (issueByKey_.empty()) return;
    const AuditParts& parts = result_->parts;
    const uint64_t h = keyHash(d.key.vendor, d.key.kind, d.key.subject);
    const size_t mask = issueByKey_.size() - 1;
    size_t at = h & mask;
    while (issueByKey_[at] != 0 && keyHash_[issueByKey_[at] - 1] != h) at = (at + 1) & mask;
    uint32_t slot = UINT32_MAX;  // the copy of `d`, shared by every issue with its key
    for (uint32_t next = issueByKey_[at]; next != 0; next = sameKey_[next - 1]) {
        const uint32_t k = next - 1;
        IssueState& s = issues_[k];
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[k]);
        if (f.vendor != d.key.vendor || f.kind != d.key.kind || f.subject != d.key.subject) continue;
        if (slot == UINT32_MAX) {
            // The first match settles the slot: an existing copy is overwritten for all issues
            // with the key, otherwise one is appended. Appending can move decisions_ in memory and
            // so invalidate pointers from issueDecision().
            if (s.decision != UINT32_MAX) {
                slot = s.decision;
                decisions_[slot] = d;
            } else {
                slot = static_cast<uint32_t>(decisions_.size());
                decisions_.push_back(d);
            }
        }
        s.decision = slot;
        const bool holds = d.fingerprint == fingerprintOf({f.facts[0], f.facts[1]});
        s.status = holds ? d.status : Status::open;
        s.changed = !holds;
        touched.push_back(rowOfVendor(parts.issues[k].row));
    }
}

// Builds the records without changing the table. They come out ordered by key, not in the order of
// `rows`, and row numbers out of range are skipped.
std::vector<Decision> ReviewTable::decisionsFor(std::span<const uint32_t> rows, IssueSelector which, Status status,
                                                std::string_view note, std::string_view user, int64_t timeMs) const {
    if (!result_) return {};
    const AuditParts& parts = result_->parts;
    std::vector<uint32_t> chosen;
    for (uint32_t r : rows) {
        if (r >= rows_.size()) continue;
        const auto [first, last] = issueRange_[r];
        for (uint32_t k = first; k < last; ++k) {
            // `which.issue` counts from the row's own first issue: with the range [40, 43), 2
            // picks issue 42 and 3 picks nothing. The kinds are then not consulted.
            const bool pick = which.issue == IssueSelector::kAllIssues ? selected(parts.issues[k], which.kinds)
                                                                        : k - first == which.issue;
            if (!pick) continue;
            chosen.push_back(k);
        }
    }
    // A row listed twice would choose its issues twice. The ascending order also decides which
    // issue the stable sort below leaves first for a shared key.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    std::vector<Decision> out;
    out.reserve(chosen.size());
    for (uint32_t k : chosen) {
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[k]);
        // The fingerprint is taken from the facts as they are now, so that applyStored() and
        // take() can later tell whether they have changed.
        Decision d{{std::string(f.vendor), std::string(f.kind), std::string(f.subject)},
                   fingerprintOf({f.facts[0], f.facts[1]}), status, std::string(note), std::string(user), timeMs};
        out.push_back(std::move(d));
    }
    // Issues sharing a key (vendors with one ID) give one record: the first.
    const auto byKey = [](const Decision& a, const Decision& b) {
        return std::tie(a.key.vendor, a.key.kind, a.key.subject) < std::tie(b.key.vendor, b.key.kind, b.key.subject);
    };
    std::stable_sort(out.begin(), out.end(), byKey);
    out.erase(std::unique(out.begin(), out.end(), [](const Decision& a, const Decision& b) { return a.key == b.key; }),
              out.end());
    return out;
}

// Compares the strings along the chain, since keys with colliding hashes may be in it too.
uint32_t ReviewTable::issueOfKey(const IssueKey& key) const {
    if (issueByKey_.empty()) return UINT32_MAX;
    const AuditParts& parts = result_->parts;
    const uint64_t h = keyHash(key.vendor, key.kind, key.subject);
    const size_t mask = issueByKey_.size() - 1;
    size_t at = h & mask;
    while (issueByKey_[at] != 0 && keyHash_[issueByKey_[at] - 1] != h) at = (at + 1) & mask;
    for (uint32_t next = issueByKey_[at]; next != 0; next = sameKey_[next - 1]) {
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[next - 1]);
        if (f.vendor == key.vendor && f.kind == key.kind && f.subject == key.subject) return next - 1;
    }
    return UINT32_MAX;
}

// Any issue with the key will do, because all issues with one key point at the same copy in
// decisions_.
const Decision* ReviewTable::decisionOf(const IssueKey& key) const {
    const uint32_t k = issueOfKey(key);
    return k == UINT32_MAX ? nullptr : issueDecision(k);
}

// Walks the issues rather than decisions_, because forget() leaves copies behind that no issue
// points at.
std::vector<IssueKey> ReviewTable::decidedKeys() const {
    std::vector<IssueKey> out;
    if (!result_) return out;
    std::vector<char> seen(decisions_.size(), 0);
    for (const IssueState& s : issues_) {
        if (s.decision == UINT32_MAX || seen[s.decision]) continue;
        seen[s.decision] = 1;
        out.push_back(decisions_[s.decision].key);
    }
    return out;
}

void ReviewTable::forget(std::span<const IssueKey> keys) {
    if (!result_ || issueByKey_.empty()) return;
    const AuditParts& parts = result_->parts;
    std::vector<uint32_t> touched;
    for (const IssueKey& key : keys) {
        const uint64_t h = keyHash(key.vendor, key.kind, key.subject);
        const size_t mask = issueByKey_.size() - 1;
        size_t at = h & mask;
        while (issueByKey_[at] != 0 && keyHash_[issueByKey_[at] - 1] != h) at = (at + 1) & mask;
        for (uint32_t next = issueByKey_[at]; next != 0; next = sameKey_[next - 1]) {
            const uint32_t k = next - 1;
            const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[k]);
            if (f.vendor != key.vendor || f.kind != key.kind || f.subject != key.subject) continue;
            // Only the link is dropped. The copy stays in decisions_, since erasing it would shift
            // the indexes other issues hold.
            issues_[k] = IssueState{};
            touched.push_back(rowOfVendor(parts.issues[k].row));
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (uint32_t r : touched)
        if (r != kNoRow) summarise(r);
}

// Each affected row is summarised once, after all decisions are in. Of two decisions with the same
// key, the later in the span wins.
void ReviewTable::apply(std::span<const Decision> decisions) {
    if (!result_) return;
    std::vector<uint32_t> touched;
    for (const Decision& d : decisions) take(d, touched);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (uint32_t r : touched)
        if (r != kNoRow) summarise(r);
}

std::vector<Decision> ReviewTable::decide(std::span<const uint32_t> rows, IssueSelector which, Status status,
                                          std::string_view note, std::string_view user, int64_t timeMs) {
    std::vector<Decision> out = decisionsFor(rows, which, status, note, user, timeMs);
    apply(out);
    return out;
}

} // namespace corvanel::review
