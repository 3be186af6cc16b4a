// Edit-distance kernels of the look-alike join: the threshold as a distance, and bounded Levenshtein
// distances that stop as soon as the limit is out of reach. Inline, as they run once per candidate.
#pragma once
#include "audit/lookalike.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::audit {

// The form names are compared in: lower-cased, only a-z and 0-9 (name keys lose their spaces).
std::string compactForm(std::string_view key);

// nameSimilarity of two names already in compact form.
double similarityOfCompact(std::string_view a, std::string_view b);

// The similarity exactly as defined: 1 - d / L in double.
inline double similarityOf(size_t distance, size_t longer) {
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

// The threshold test on that double against 0.85.
inline bool passes(size_t distance, size_t longer) { return similarityOf(distance, longer) >= kLookalikeThreshold; }

// The largest distance that still passes for two names whose longer one has `longer` characters,
// derived from the same double expression as the test itself (not from algebra), so rounding at
// exactly 85 % is treated the same way.
inline size_t maxDistance(size_t longer) {
    if (longer == 0) return 0;
    size_t d = static_cast<size_t>(static_cast<double>(longer) * (1.0 - kLookalikeThreshold));
    while (d > 0 && !passes(d, longer)) --d;
    while (d < longer && passes(d + 1, longer)) ++d;
    return d;
}

// Match masks of a pattern of 1 to 64 characters: bit i of masks[c] is set when pattern[i] == c.
using WordMasks = std::array<uint64_t, 256>;

inline void setMasks(WordMasks& peq, std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) peq[static_cast<unsigned char>(pattern[i])] |= uint64_t{1} << i;
}

// Back to all zero after setMasks(peq, pattern), touching only the pattern's bytes.
inline void clearMasks(WordMasks& peq, std::string_view pattern) {
    for (char c : pattern) peq[static_cast<unsigned char>(c)] = 0;
}

// Myers/Hyyro bit-parallel Levenshtein distance for a pattern of 1 to 64 characters, given as its
// match masks. Stops as soon as the distance must exceed `limit` (the last row can drop by at most
// one per remaining text character) and then returns limit + 1.
inline size_t myersBounded(const WordMasks& peq, size_t m, std::string_view text, size_t limit) {
    uint64_t pv = ~uint64_t{0}, mv = 0;
    const uint64_t high = uint64_t{1} << (m - 1);
    size_t score = m;
    const size_t n = text.size();
    for (size_t j = 0; j < n; ++j) {
        const uint64_t eq = peq[static_cast<unsigned char>(text[j])];
        const uint64_t xv = eq | mv;
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        uint64_t ph = mv | ~(xh | pv);
        uint64_t mh = pv & xh;
        if (ph & high) {
            ++score;
        } else if (mh & high) {
            --score;
        }
        ph = (ph << 1) | 1;  // the top row counts up: D[0][j] = j
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
        if (score > limit + (n - j - 1)) return limit + 1;
    }
    return score;
}

// Match masks of a pattern of any length, 64 pattern rows per block, for the bytes that occur in it;
// with the per-block state of one comparison. Reused from pattern to pattern.
class BlockPattern {
public:
    void assign(std::string_view pattern) {
        for (size_t c = 0; c < symbolOf_.size(); ++c) symbolOf_[c] = 0;
        length_ = pattern.size();
        blocks_ = (length_ + 63) / 64;
        size_t symbols = 1;  // 0: a byte the pattern lacks, whose masks stay zero
        for (unsigned char c : pattern)
            if (symbolOf_[c] == 0) symbolOf_[c] = static_cast<uint16_t>(symbols++);
        masks_.assign(symbols * blocks_, 0);
        for (size_t i = 0; i < length_; ++i)
            masks_[symbolOf_[static_cast<unsigned char>(pattern[i])] * blocks_ + i / 64] |= uint64_t{1} << (i % 64);
        pv_.resize(blocks_);
        mv_.resize(blocks_);
        score_.resize(blocks_);
    }

    // Levenshtein distance between the pattern and `text` when at most `limit`, else limit + 1.
    // Myers/Hyyro bit-parallel blocks, computed only where they meet Ukkonen's band: a cell (i, j)
    // can lie on an alignment within `limit` only if |i - j| + |(m - i) - (n - j)| <= limit. Blocks
    // above the band feed the first computed block a horizontal step of +1 and blocks joining the
    // band below start with vertical steps of +1; both only overstate cells outside the band, so
    // every value up to `limit` is exact.
    size_t distance(std::string_view text, size_t limit) {
        const size_t m = length_, n = text.size(), over = limit + 1;
        if ((m > n ? m - n : n - m) > limit) return over;
        if (m == 0 || n == 0) return std::max(m, n);
        const auto k = static_cast<ptrdiff_t>(limit), d = static_cast<ptrdiff_t>(n) - static_cast<ptrdiff_t>(m);
        // Column j holds rows j - xHigh .. j - xLow of the band.
        const ptrdiff_t xLow = floorHalf(d - k + 1), xHigh = floorHalf(d + k);
        const ptrdiff_t rows = static_cast<ptrdiff_t>(m);
        auto bottom = [&](ptrdiff_t b) { return std::min<ptrdiff_t>(64 * (b + 1), rows); };
        ptrdiff_t first = 0, last = -1;
        for (ptrdiff_t j = 1; j <= static_cast<ptrdiff_t>(n); ++j) {
            const ptrdiff_t lo = std::max<ptrdiff_t>(1, j - xHigh), hi = std::min(rows, j - xLow);
            first = std::max(first, (lo - 1) / 64);
            for (const ptrdiff_t lastBlock = (hi - 1) / 64; last < lastBlock; ++last) {
                pv_[last + 1] = ~uint64_t{0};
                mv_[last + 1] = 0;
                score_[last + 1] = (last < 0 ? 0 : score_[last]) + bottom(last + 1) - (last < 0 ? 0 : bottom(last));
            }
            const uint64_t* eq = masks_.data() + symbolOf_[static_cast<unsigned char>(text[j - 1])] * blocks_;
            int hin = 1;  // the top row counts up (D[0][j] = j), and so does the virtual row above the band
            ptrdiff_t lowest = PTRDIFF_MAX;
            for (ptrdiff_t b = first; b <= last; ++b) {
                const uint64_t high = b + 1 == static_cast<ptrdiff_t>(blocks_) ? uint64_t{1} << ((m - 1) % 64)
                                                                               : uint64_t{1} << 63;
                const uint64_t pv = pv_[b], mv = mv_[b];
                uint64_t e = eq[b];
                const uint64_t xv = e | mv;
                if (hin < 0) e |= 1;
                const uint64_t xh = (((e & pv) + pv) ^ pv) | e;
                uint64_t ph = mv | ~(xh | pv);
                uint64_t mh = pv & xh;
                const int hout = (ph & high) ? 1 : (mh & high) ? -1 : 0;
                ph <<= 1;
                mh <<= 1;
                if (hin < 0) mh |= 1;
                else if (hin > 0) ph |= 1;
                pv_[b] = mh | ~(xv | ph);
                mv_[b] = ph & xv;
                score_[b] += hout;
                hin = hout;
                // Cells of a block are within its row count of its bottom cell.
                lowest = std::min(lowest, score_[b] - (bottom(b) - 64 * b) + 1);
            }
            if (lowest > k) return over;  // no cell of the band is within the limit
        }
        return score_[blocks_ - 1] <= k ? static_cast<size_t>(score_[blocks_ - 1]) : over;
    }

private:
    static ptrdiff_t floorHalf(ptrdiff_t x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }

    std::array<uint16_t, 256> symbolOf_{};
    size_t length_ = 0, blocks_ = 0;
    std::vector<uint64_t> masks_;  // per symbol, one word per block
    std::vector<uint64_t> pv_, mv_;
    std::vector<ptrdiff_t> score_;  // value at each block's bottom row
};

} // namespace corvanel::audit
