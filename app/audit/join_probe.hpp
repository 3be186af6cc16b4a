// The probe of the look-alike join: one name looks up the earlier names it may be similar to in the
// segment index and verifies them with the bounded distance. Where the index would pass most names of
// a length anyway, or there are few of them, it compares with all of them instead (many at a time, or
// behind the 3-gram bound for long names). Names are distinct compact names in join order (by
// length); each similar pair is found once, from its longer name (or, for equal lengths, the later
// one).
#pragma once
#include "audit/batch_compare.hpp"
#include "audit/edit_distance.hpp"
#include "audit/gram_profile.hpp"
#include "audit/lookalike.hpp"
#include "audit/segment_index.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanel::audit {

// Items built by the first thread that asks for them, once each; the others wait for it.
template <class T>
class BuiltOnce {
public:
    explicit BuiltOnce(size_t count)
        : items_(count), built_(std::make_unique<std::once_flag[]>(count)),
          ready_(std::make_unique<std::atomic<bool>[]>(count)) {}

    template <class Make>
    const T& get(size_t k, Make make) const {
        std::call_once(built_[k], [&] {
            items_[k] = make();
            ready_[k].store(true, std::memory_order_release);
        });
        return *items_[k];
    }

    bool built(size_t k) const { return ready_[k].load(std::memory_order_acquire); }

private:
    mutable std::vector<std::unique_ptr<T>> items_;
    std::unique_ptr<std::once_flag[]> built_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
};

class Join {
public:
    // names: sorted by length and stored back to back, so that the name at a position can be found
    // from its length alone, with at least kPadding readable bytes after the last. Both arguments must
    // outlive the join.
    static constexpr size_t kPadding = 8;
    Join(const std::vector<std::string_view>& names, const JoinSettings& settings);
    ~Join();

    struct Found {
        uint32_t r, s;  // positions, r before s
        uint32_t distance;
    };

    // Per worker: scratch for one probe at a time.
    struct Scratch {
        explicit Scratch(size_t names) : marks(names, 0) {}
        // A name's mark packs the scanned parts found so far (low half) and the last part counted plus
        // one (high half), so that a part counts once; 0 until the name is first found, and reset by
        // the verification. Four bytes a name keep the marks of 200,000 names in a core's own cache.
        static constexpr uint32_t kMatchedMask = 0xFFFF;
        static constexpr size_t kMaxParts = 0xFFFE;  // names cut into more parts are compared directly
        struct Range {
            const SegmentIndex::Posting* first;
            const SegmentIndex::Posting* last;
        };
        std::vector<uint32_t> marks;  // one cache access per posting
        std::vector<uint32_t> candidates;
        struct Part {  // a part the verification checks: its start, window in the query, length
            uint32_t start, lo, hi, length;
            uint64_t mask;  // of its bytes in an eight-byte word
        };
        std::vector<Part> rest;
        std::vector<uint32_t> passed;  // positions of one posting list that pass the character-set test
        std::vector<Range> ranges;          // posting lists of each part's window positions
        std::vector<size_t> rangeStart;     // ranges of part i: [rangeStart[i], rangeStart[i + 1])
        std::vector<size_t> partPostings;   // postings per part
        std::vector<uint32_t> order;        // parts, fewest postings first
        std::vector<uint64_t> hashes;       // of each part's window positions
        std::vector<Found> found;           // pairs of the current chunk
        std::vector<LengthBatch::Hit> hits;
        WordMasks peq{};
        BlockPattern longPattern;  // names over 64 characters
    };

    // Appends to `out` every earlier name (shorter, or as long and before it) within the limit of the
    // name at `ps`.
    void probe(uint32_t ps, Scratch& scratch, std::vector<Found>& out) const;

private:
    const LengthBatch& batchOf(size_t length) const;
    // Whether comparing in batches pays for a probe whose postings cost `excess` steps more than
    // comparing with every earlier name of `length`: once the batch is built, always; before, once the
    // excess of all probes so far would pay for building it.
    bool batchPays(size_t length, double excess) const;
    const GramProfiles& profilesOf(size_t length) const;
    // Compares the name at `ps` with every earlier name of `length` (those before endName); false
    // when that length cannot be batched.
    bool compareBatched(uint32_t ps, size_t limit, size_t length, uint32_t endName, Scratch& scratch,
                        std::vector<Found>& out) const;

    const std::vector<std::string_view>& names_;
    const JoinSettings settings_;
    std::vector<uint32_t> lengthStart_;  // first position of each length
    std::vector<CharacterSet> signature_;  // of each name
    SegmentIndex index_;
    BuiltOnce<LengthBatch> batches_;       // per length up to LengthBatch::kMaxLength
    mutable std::vector<std::atomic<uint64_t>> batchDemand_;  // per length: the excess steps of its probes
    std::vector<size_t> profiledLengths_;  // lengths of at least GramProfiles::kMinLength, ascending
    BuiltOnce<GramProfiles> profiles_;     // per profiled length
};

} // namespace corvanel::audit
