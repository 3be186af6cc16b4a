// Raw DEFLATE (RFC 1951) decoding for ZIP entries, with this program's rules for damaged streams:
// a malformed Huffman table raises HuffmanTableError and passing the output cap raises
// OutputLimitExceeded; every other kind of damage (bad stored length, bad symbol or distance,
// reserved block type, truncated input, trailing bytes) ends decoding quietly with the bytes
// produced so far.
#pragma once
#include "intake/byte_buffer.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvanel::intake {

class HuffmanTableError : public std::runtime_error {
public:
    explicit HuffmanTableError(const std::string& message) : std::runtime_error(message) {}
};

class OutputLimitExceeded : public std::runtime_error {
public:
    OutputLimitExceeded() : std::runtime_error("Output limit exceeded") {}
};

// The capped sink of one stream. Producing more than `cap` bytes in total raises
// OutputLimitExceeded as soon as it happens; exactly `cap` bytes is allowed. `sizeHint` (for
// instance a ZIP entry's declared size) only pre-sizes the buffer; it is never trusted as a limit.
class InflateOutput {
public:
    explicit InflateOutput(size_t cap, size_t sizeHint = 0);
    // The same, writing into `reuse` (its bytes are dropped, its memory kept): pages an earlier
    // part already touched cost nothing to fill again.
    InflateOutput(size_t cap, size_t sizeHint, ByteBuffer reuse);
    size_t cap() const { return cap_; }
    size_t size() const { return bytes_.size(); }
    std::string_view view() const { return bytes_.view(); }
    // The decoded bytes; the output is empty afterwards.
    ByteBuffer take() { return std::move(bytes_); }

private:
    friend class Inflater;
    size_t cap_;
    ByteBuffer bytes_;
};

// Decodes the raw DEFLATE stream `compressed` and appends the result to `out`.
// One pass, at most one table lookup per symbol; the output itself serves as the 32 KiB window.
void inflate(std::string_view compressed, InflateOutput& out);

} // namespace corvanel::intake
