// The parallel driver of the look-alike join: distinct compact names in join order, probed chunk by
// chunk on all cores, their pairs folded into the matches.
#include "audit/lookalike.hpp"

#include "audit/join_probe.hpp"
#include "audit/name_groups.hpp"
#include "audit/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace corvanel::audit {
namespace {

void joinGroups(const NameGroups& g, MatchCollector& collector, const ProgressFn& progress, const JoinSettings& settings) {
    // Joinable groups by name length, in group order within a length (a counting sort: one pass).
    std::vector<uint32_t> order;
    {
        std::vector<uint32_t> start;
        for (uint32_t k = 0; k < g.count(); ++k) {
            if (!g.joinable(k)) continue;
            const size_t l = g.text(k).size();
            if (l + 2 > start.size()) start.resize(l + 2, 0);
            ++start[l + 1];
        }
        for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
        order.resize(start.empty() ? 0 : start.back());
        for (uint32_t k = 0; k < g.count(); ++k)
            if (g.joinable(k)) order[start[g.text(k).size()]++] = k;
    }
    // A name whose length is out of reach of every other (the nearest lengths suffice, as
    // l - maxDistance(l) never decreases) pairs with none: leaving it out keeps a lone very long
    // name from costing the join memory in proportion to its length.
    std::vector<uint32_t> reachable;
    reachable.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t l = g.text(order[i]).size();
        const bool below = i > 0 && l - maxDistance(l) <= g.text(order[i - 1]).size();
        const size_t next = i + 1 < order.size() ? g.text(order[i + 1]).size() : 0;
        if (below || (i + 1 < order.size() && next - maxDistance(next) <= l)) reachable.push_back(order[i]);
    }
    order = std::move(reachable);
    // One buffer in join order: names of similar length, compared together, sit together in memory.
    std::string buffer;
    size_t bytes = 0;
    for (uint32_t k : order) bytes += g.text(k).size();
    buffer.reserve(bytes + Join::kPadding);
    for (uint32_t k : order) buffer += g.text(k);
    buffer.append(Join::kPadding, '\0');  // the join reads names a word at a time
    std::vector<std::string_view> names;
    names.reserve(order.size());
    for (size_t k = 0, at = 0; k < order.size(); at += g.text(order[k]).size(), ++k)
        names.emplace_back(buffer.data() + at, g.text(order[k]).size());

    const Join join(names, settings);
    // Chunks of up to 256 names, fewer when they are long, so that a few long names still spread
    // over the cores.
    std::vector<size_t> chunkStart = {0};
    for (size_t p = 0, count = 0, bytes = 0; p < names.size(); ++p) {
        if (count == 256 || bytes >= 256 * 64) {
            chunkStart.push_back(p);
            count = bytes = 0;
        }
        ++count;
        bytes += names[p].size();
    }
    chunkStart.push_back(names.size());
    const size_t chunks = chunkStart.size() - 1;
    const unsigned workers = workersFor(chunks, 8);
    std::vector<std::unique_ptr<Join::Scratch>> scratch(workers);
    std::atomic<size_t> doneChunks{0};
    std::mutex collecting;
    forEachInParallel(chunks, workers, [&](unsigned w, size_t c) {
        if (!scratch[w]) scratch[w] = std::make_unique<Join::Scratch>(names.size());
        auto& found = scratch[w]->found;
        found.clear();
        for (size_t p = chunkStart[c]; p < chunkStart[c + 1]; ++p) join.probe(static_cast<uint32_t>(p), *scratch[w], found);
        {
            // Each chunk's pairs are folded in at once, so memory stays bounded however many there are.
            const std::lock_guard lock(collecting);
            for (const auto& x : found) {
                const size_t longer = std::max(names[x.r].size(), names[x.s].size());
                collector.add({order[x.r], order[x.s], similarityOf(x.distance, longer)});
            }
        }
        const size_t done = doneChunks.fetch_add(1) + 1;
        // Only the calling thread reports progress.
        if (w == 0 && progress) progress("Comparing vendor names", static_cast<double>(done) / chunks);
    });
}

} // namespace

NameMatches matchNames(const std::vector<std::string>& nameKeys, const ProgressFn& progress, const RowMarks& marked) {
    return matchNamesWith(nameKeys, progress, JoinSettings{}, marked);
}

NameMatches matchNamesWith(const std::vector<std::string>& nameKeys, const ProgressFn& progress,
                           const JoinSettings& settings, const RowMarks& marked) {
    MatchCollector collector(groupNames(nameKeys), settings.linkBudget, marked);
    // The join reads the grouping while the collector owns it; both live until the join ends.
    joinGroups(collector.grouping(), collector, progress, settings);
    return std::move(collector).finish();
}

std::vector<LookalikePair> lookalikePairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress) {
    return expandPairs(matchNames(nameKeys, progress));
}

} // namespace corvanel::audit
