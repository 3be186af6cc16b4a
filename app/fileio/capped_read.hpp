// The one place the input size cap is enforced, for every platform's way of reading.
#pragma once
#include "fileio/file_error.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

namespace corvanel::fileio::detail {

// Appends what `readSome(buffer, size)` yields (the bytes read, 0 at the end; it throws on errors)
// to `bytes` until the end, throwing FileTooLarge as soon as more than maxBytes have arrived: no
// input ever holds more than maxBytes + 1 bytes. `expected` (a regular file's size, else 0) sizes
// the buffer once, one byte over, so the read that finds the end needs no room beyond it and the
// bytes land straight in the string the table will adopt: growing the buffer there would copy the
// whole file into a block twice its size. Reads fill the free capacity first; only a full buffer
// (a pipe, or a file that grew) grows, by kStep or by the string's own doubling.
template <class ReadSome>
void readCapped(ReadSome readSome, size_t maxBytes, size_t expected, std::string& bytes) {
    constexpr size_t kStep = size_t{1} << 20;
    constexpr size_t kMaxRead = size_t{1} << 30;  // the most one read call is asked for (32-bit counts)
    bytes.reserve(std::min(expected, maxBytes) + 1);
    for (;;) {
        const size_t at = bytes.size();
        const size_t room = bytes.capacity() - at;
        const size_t want = std::min(room > 0 ? std::min(room, kMaxRead) : kStep, maxBytes + 1 - at);
        bytes.resize(at + want);
        size_t n = 0;
        try {
            n = readSome(bytes.data() + at, want);
        } catch (...) {
            bytes.resize(at);
            throw;
        }
        bytes.resize(at + n);
        if (n == 0) return;
        if (bytes.size() > maxBytes) throw FileTooLarge(maxBytes);
    }
}

} // namespace corvanel::fileio::detail
