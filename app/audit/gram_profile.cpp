#include "audit/gram_profile.hpp"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace corvanel::audit {
namespace {

constexpr size_t kGram = 3;

// Shared count of two profiles of `buckets` bytes: the sum of the smaller count of each bucket.
using MinSumFn = uint64_t (*)(const unsigned char*, const unsigned char*, size_t);

#if defined(__x86_64__) && defined(__GNUC__)
uint64_t minSumSse2(const unsigned char* a, const unsigned char* b, size_t buckets) {
    __m128i sum = _mm_setzero_si128();
    for (size_t k = 0; k < buckets; k += 16) {
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(b + k));
        sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_min_epu8(x, y), _mm_setzero_si128()));
    }
    return static_cast<uint64_t>(_mm_cvtsi128_si64(sum)) + static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
}

[[gnu::target("avx2")]] uint64_t minSumAvx2(const unsigned char* a, const unsigned char* b, size_t buckets) {
    __m256i sum = _mm256_setzero_si256();
    for (size_t k = 0; k < buckets; k += 32) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(b + k));
        sum = _mm256_add_epi64(sum, _mm256_sad_epu8(_mm256_min_epu8(x, y), _mm256_setzero_si256()));
    }
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

MinSumFn chosenMinSum() {
    static const MinSumFn chosen = __builtin_cpu_supports("avx2") ? minSumAvx2 : minSumSse2;
    return chosen;
}
#else
uint64_t minSumPortable(const unsigned char* a, const unsigned char* b, size_t buckets) {
    uint64_t sum = 0;
    for (size_t k = 0; k < buckets; ++k) sum += std::min(a[k], b[k]);
    return sum;
}

MinSumFn chosenMinSum() { return minSumPortable; }
#endif

} // namespace

size_t GramProfiles::bucketsFor(size_t length) {
    // Two to four buckets per 3-gram: unrelated names then share about a fifth to a third of their
    // count by collisions alone, well below the half that passing needs.
    return length < kMinLength ? 0 : std::bit_ceil(2 * length);
}

GramProfiles::GramProfiles(const char* first, size_t count, size_t length)
    : length_(length), buckets_(bucketsFor(length)), saturated_(count) {
    // One extra 32 bytes to align the first profile; each is a multiple of 32 bytes long.
    bytes_.assign(count * buckets_ + 32, 0);
    offset_ = (32 - reinterpret_cast<uintptr_t>(bytes_.data()) % 32) % 32;
    const int bits = std::countr_zero(buckets_);
    for (size_t k = 0; k < count; ++k) {
        unsigned char* counts = bytes_.data() + offset_ + k * buckets_;
        const char* name = first + k * length;
        for (size_t at = 0; at + kGram <= length; ++at) {
            const uint64_t gram = static_cast<uint64_t>(static_cast<unsigned char>(name[at])) |
                                  static_cast<uint64_t>(static_cast<unsigned char>(name[at + 1])) << 8 |
                                  static_cast<uint64_t>(static_cast<unsigned char>(name[at + 2])) << 16;
            unsigned char& c = counts[(gram * 0x9E3779B97F4A7C15ull) >> (64 - bits)];
            // A saturated bucket would understate what the names share.
            if (c == 255) saturated_[k] = true;
            else ++c;
        }
    }
}

bool GramProfiles::mayBeWithin(const GramProfiles& a, size_t i, const GramProfiles& b, size_t j, size_t limit) {
    if (a.saturated_[i] || b.saturated_[j]) return true;
    const size_t longer = std::max(a.length_, b.length_);
    if (longer < kGram - 1 + kGram * limit + 1) return true;
    const size_t needed = longer - (kGram - 1) - kGram * limit;
    return chosenMinSum()(a.profile(i), b.profile(j), a.buckets_) >= needed;
}

} // namespace corvanel::audit
