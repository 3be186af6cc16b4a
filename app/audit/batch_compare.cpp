#include "audit/batch_compare.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace corvanel::audit {
namespace {

// GCC/Clang vector extensions: one source for every instruction set, compiled twice below (the
// baseline splits each 32-byte operation in two).
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));

template <class T>
struct VectorOf;
template <>
struct VectorOf<uint16_t> {
    using type = U16x16;
};
template <>
struct VectorOf<uint32_t> {
    using type = U32x8;
};
template <>
struct VectorOf<uint64_t> {
    using type = U64x4;
};

struct Job {
    const LengthBatch::Masks* masks;
    size_t symbols;
    const uint16_t* text;  // symbols of the text's bytes
    size_t n, m, from, to, limit;
    std::vector<LengthBatch::Hit>* out;
};

// One step of Myers/Hyyro's bit-parallel Levenshtein distance for every lane: the text's next
// character against each lane's name, updating the last row's value.
template <class V>
[[gnu::always_inline]] inline void step(const V& eq, V& pv, V& mv, V& score, const V& one, const V& top) {
    const V xv = eq | mv;
    const V xh = (((eq & pv) + pv) ^ pv) | eq;
    V ph = mv | ~(xh | pv);
    V mh = pv & xh;
    score += (ph >> top) & one;  // the last row's horizontal step, +1 or -1
    score -= (mh >> top) & one;
    ph = (ph << one) | one;  // the top row counts up: D[0][j] = j
    mh = mh << one;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
}

// The distance of the text to every name of each batch, one name per lane. Names share one length, so
// every lane reads its result from the same row. A batch is two vectors, stepped side by side: each
// step depends on the one before, and two independent chains keep the processor busy.
template <class T>
[[gnu::always_inline]] inline void compareBatches(const Job& job) {
    using V = typename VectorOf<T>::type;
    constexpr size_t kHalf = 32 / sizeof(T);
    constexpr size_t kLanes = 2 * kHalf;
    const V zero = {};
    const V one = zero + T{1};
    const V top = zero + static_cast<T>(job.m - 1);
    const V limit = zero + static_cast<T>(job.limit);
    for (size_t b = job.from / kLanes; b * kLanes < job.to; ++b) {
        const LengthBatch::Masks* table = job.masks + b * job.symbols;
        V pv0 = ~zero, mv0 = zero, score0 = zero + static_cast<T>(job.m);
        V pv1 = pv0, mv1 = mv0, score1 = score0;
        for (size_t j = 0; j < job.n; ++j) {
            V eq0, eq1;
            std::memcpy(&eq0, table[job.text[j]].bytes, sizeof eq0);
            std::memcpy(&eq1, table[job.text[j]].bytes + 32, sizeof eq1);
            step(eq0, pv0, mv0, score0, one, top);
            step(eq1, pv1, mv1, score1, one, top);
        }
        const V hit0 = (V)(score0 <= limit), hit1 = (V)(score1 <= limit);
        const V any = hit0 | hit1;
        uint64_t words[4];
        std::memcpy(words, &any, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const size_t index = b * kLanes + lane;
            const bool hit = lane < kHalf ? hit0[lane] != 0 : hit1[lane - kHalf] != 0;
            if (!hit || index < job.from || index >= job.to) continue;
            const T distance = lane < kHalf ? score0[lane] : score1[lane - kHalf];
            job.out->push_back({static_cast<uint32_t>(index), static_cast<uint32_t>(distance)});
        }
    }
}

// Inlined into each variant below, so every lane width is compiled for that variant's instructions.
[[gnu::always_inline]] inline void compareLanes(const Job& job, size_t laneBytes) {
    if (laneBytes == 2) compareBatches<uint16_t>(job);
    else if (laneBytes == 4) compareBatches<uint32_t>(job);
    else compareBatches<uint64_t>(job);
}

void compareAny(const Job& job, size_t laneBytes) { compareLanes(job, laneBytes); }

#if defined(__x86_64__) && defined(__GNUC__)
// The same loops on 32-byte registers: a step is one instruction per operation instead of two.
[[gnu::target("avx2")]] void compareAvx2(const Job& job, size_t laneBytes) { compareLanes(job, laneBytes); }

// With AVX-512's three-input logic instruction, most pairs of boolean operations become one.
[[gnu::target("avx2,avx512f,avx512vl,avx512bw")]] void compareAvx512(const Job& job, size_t laneBytes) {
    compareLanes(job, laneBytes);
}
#endif

using CompareFn = void (*)(const Job&, size_t);

CompareFn chosenCompare() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const CompareFn chosen = __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")
                                        ? compareAvx512
                                    : __builtin_cpu_supports("avx2") ? compareAvx2
                                                                     : compareAny;
    return chosen;
#else
    return compareAny;
#endif
}

template <class T>
void setBit(LengthBatch::Masks& masks, size_t lane, size_t bit) {
    T word;
    std::memcpy(&word, masks.bytes + lane * sizeof(T), sizeof word);
    word |= static_cast<T>(T{1} << bit);
    std::memcpy(masks.bytes + lane * sizeof(T), &word, sizeof word);
}

} // namespace

LengthBatch::LengthBatch(const char* first, size_t count, size_t length)
    : length_(length), count_(count), lanes_(lanesFor(length)) {
    if (length == 0 || length > kMaxLength) throw std::logic_error("LengthBatch: unsupported length");
    size_t symbols = 1;
    for (size_t k = 0; k < count * length; ++k) {
        auto& s = symbolOf_[static_cast<unsigned char>(first[k])];
        if (s == 0) s = static_cast<uint16_t>(symbols++);
    }
    symbols_ = symbols;
    if (symbols_ * (64 / lanes_) > kMaxBytesPerName) return;
    const size_t batches = (count + lanes_ - 1) / lanes_;
    masks_.assign(batches * symbols_, Masks{});
    const size_t laneBytes = 64 / lanes_;
    for (size_t k = 0; k < count; ++k) {
        Masks* table = masks_.data() + (k / lanes_) * symbols_;
        const size_t lane = k % lanes_;
        for (size_t i = 0; i < length; ++i) {
            Masks& masks = table[symbolOf_[static_cast<unsigned char>(first[k * length + i])]];
            if (laneBytes == 2) setBit<uint16_t>(masks, lane, i);
            else if (laneBytes == 4) setBit<uint32_t>(masks, lane, i);
            else setBit<uint64_t>(masks, lane, i);
        }
    }
}

void LengthBatch::within(std::string_view text, size_t from, size_t to, size_t limit, std::vector<Hit>& out) const {
    if (text.size() > 2 * kMaxLength || !usable()) throw std::logic_error("LengthBatch: text too long or not usable");
    to = std::min(to, count_);
    if (from >= to) return;
    uint16_t symbols[2 * kMaxLength];
    for (size_t j = 0; j < text.size(); ++j) symbols[j] = symbolOf_[static_cast<unsigned char>(text[j])];
    const Job job{masks_.data(), symbols_, symbols, text.size(), length_, from, to, limit, &out};
    chosenCompare()(job, 64 / lanes_);
}

} // namespace corvanel::audit
