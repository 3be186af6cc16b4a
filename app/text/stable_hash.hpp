// The program's stable hash: 64-bit FNV-1a over parts, each preceded by its length in decimal and
// U+001F, so that parts cannot run into each other ("ab" + "c" differs from "a" + "bc"). Its values
// end up in users' files (review fingerprints and keys, the ids of ndjson findings and baselines),
// so it never changes: a test pins its values.
#pragma once
#include <cstdint>
#include <string_view>

namespace corvanel::text {

class StableHash {
public:
    void part(std::string_view text) {
        // The length in decimal digits, most significant first.
        char digits[20];
        size_t n = 0;
        for (size_t v = text.size(); n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        while (n > 0) byte(static_cast<unsigned char>(digits[--n]));
        byte(0x1f);
        for (char c : text) byte(static_cast<unsigned char>(c));
    }
    uint64_t value() const { return h_; }

private:
    void byte(unsigned char c) {
        h_ ^= c;
        h_ *= 0x100000001b3ull;
    }
    uint64_t h_ = 0xcbf29ce484222325ull;
};

} // namespace corvanel::text
