// Scanning text eight bytes at a time, in a 64-bit word, for the loops that look for a few special
// bytes among long runs of ordinary ones.
#pragma once
#include <cstdint>
#include <cstring>

namespace corvanel::text::words {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// The eight bytes at p, in the machine's byte order.
inline uint64_t load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// A word of eight copies of b.
constexpr uint64_t repeated(unsigned char b) { return kOnes * b; }

// The high bit of each zero byte of x, exact up to and including the first zero byte (a borrow may
// also mark a 0x01 byte after it): nonzero exactly when x has a zero byte, and its lowest set bit
// marks the first one on a little-endian machine.
constexpr uint64_t zeroBytes(uint64_t x) { return (x - kOnes) & ~x & kHighs; }

// The high bit of each zero byte of x ^ repeated(b): the bytes equal to b, as zeroBytes marks them.
constexpr uint64_t bytesEqual(uint64_t x, unsigned char b) { return zeroBytes(x ^ repeated(b)); }

} // namespace corvanel::text::words
