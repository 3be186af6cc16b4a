#include "audit/segment_index.hpp"

#include "audit/edit_distance.hpp"
#include "audit/parallel.hpp"

namespace corvanel::audit {
namespace {

// The limits t under which names of `length` are indexed: one per distinct maxDistance of the
// lengths of their possible longer partners (l2 - maxDistance(l2) <= length).
template <class F>
void forEachIndexedLimit(size_t length, F f) {
    size_t last = 0;
    for (size_t l2 = length;; ++l2) {
        const size_t t = maxDistance(l2);
        if (l2 - t > length) break;
        if (t == 0 || t == last) continue;
        last = t;
        if (partsFor(length, t) <= length) f(t);  // shorter names cannot be cut and are compared directly
    }
}

} // namespace

std::vector<uint32_t> lengthStarts(const std::vector<std::string_view>& names) {
    const size_t maxLen = names.empty() ? 0 : names.back().size();
    std::vector<uint32_t> start(maxLen + 2, 0);
    for (const auto& n : names) ++start[n.size() + 1];
    for (size_t l = 0; l <= maxLen; ++l) start[l + 1] += start[l];
    return start;
}

SegmentIndex::SegmentIndex(const std::vector<std::string_view>& names, const std::vector<uint32_t>& lengthStart,
                           const std::vector<CharacterSet>& signatures) {
    std::vector<std::pair<size_t, size_t>> jobs;  // (length, t the parts are cut for)
    std::vector<std::pair<uint64_t, size_t>> served;  // (length, t) -> job
    for (size_t l = 1; l + 1 < lengthStart.size(); ++l) {
        if (lengthStart[l] == lengthStart[l + 1]) continue;
        std::vector<size_t> limits;
        forEachIndexedLimit(l, [&](size_t t) { limits.push_back(t); });
        if (limits.empty()) continue;
        const bool shared = limits.size() > kMaxTablesPerLength;
        if (shared) jobs.emplace_back(l, limits.back());  // limits ascend
        for (size_t t : limits) {
            if (!shared) jobs.emplace_back(l, t);
            served.emplace_back((static_cast<uint64_t>(l) << 32) | t, jobs.size() - 1);
        }
    }
    tables_.resize(jobs.size());
    const unsigned workers = workersFor(names.size(), 20'000);
    std::vector<std::vector<std::pair<uint64_t, uint32_t>>> scratch(workers);
    forEachInParallel(jobs.size(), workers, [&](unsigned w, size_t job) {
        const auto [l, t] = jobs[job];
        const size_t parts = partsFor(l, t);
        auto& entries = scratch[w];
        entries.clear();
        std::vector<std::pair<Segment, uint64_t>> cut;  // each part and its hash seed
        for (size_t i = 0; i < parts; ++i) {
            const Segment seg = segmentOf(l, parts, i);
            cut.emplace_back(seg, segmentSeed(i, seg.length));
        }
        for (uint32_t p = lengthStart[l]; p < lengthStart[l + 1]; ++p)
            for (const auto& [seg, seed] : cut)
                entries.emplace_back(segmentHash(seed, names[p].substr(seg.start, seg.length)), p);
        tables_[job] = buildTable(entries, signatures);
        tables_[job].parts = parts;
    });
    for (const auto& [key, job] : served) byKey_.emplace(key, &tables_[job]);
}

SegmentIndex::Table SegmentIndex::buildTable(const std::vector<std::pair<uint64_t, uint32_t>>& entries,
                                             const std::vector<CharacterSet>& signatures) {
    // Grouped by hash without sorting: count each hash in a table sized for all entries distinct,
    // give each group its place in the postings, then fill them in entry order, which keeps every
    // list's positions ascending.
    const auto capacityFor = [](size_t keys) {
        size_t capacity = 8;
        while (capacity < keys * 2) capacity *= 2;
        return capacity;
    };
    std::vector<Slot> counts(capacityFor(entries.size()));
    size_t mask = counts.size() - 1;
    size_t unique = 0;
    for (const auto& [hash, position] : entries) {
        size_t at = hash & mask;
        while (counts[at].hash != 0 && counts[at].hash != hash) at = (at + 1) & mask;
        if (counts[at].hash == 0) {
            counts[at].hash = hash;
            ++unique;
        }
        ++counts[at].end;
    }
    Table table;
    table.slots.resize(capacityFor(unique));
    mask = table.slots.size() - 1;
    uint32_t offset = 0;
    for (const Slot& c : counts) {
        if (c.hash == 0) continue;
        size_t at = c.hash & mask;
        while (table.slots[at].hash != 0) at = (at + 1) & mask;
        table.slots[at] = {c.hash, offset, offset};  // `end` advances as the postings arrive
        offset += c.end;
    }
    table.postings.resize(entries.size());
    for (const auto& [hash, position] : entries) {
        size_t at = hash & mask;
        while (table.slots[at].hash != hash) at = (at + 1) & mask;
        table.postings[table.slots[at].end++] = {signatures[position], position};
    }
    return table;
}

} // namespace corvanel::audit
