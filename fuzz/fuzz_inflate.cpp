// Any stream: only the two documented errors may escape, and wherever zlib decodes the whole
// stream, our output is the same.
#include "intake/inflate.hpp"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kCap = 1 << 22;

// zlib's output when it reaches the stream's end within the cap; otherwise nothing.
bool zlibComplete(const uint8_t* data, size_t size, std::string& out) {
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (rc == Z_OK && out.size() <= kCap) {
        char buf[16384];
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
        if (rc == Z_BUF_ERROR) break;
    }
    inflateEnd(&s);
    return rc == Z_STREAM_END && out.size() <= kCap;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvanel::intake;
    InflateOutput out(kCap);
    bool failed = false;
    try {
        inflate(std::string_view(reinterpret_cast<const char*>(data), size), out);
    } catch (const HuffmanTableError&) {
        failed = true;
    } catch (const OutputLimitExceeded&) {
        failed = true;
    }
    std::string reference;
    if (zlibComplete(data, size, reference) && (failed || out.view() != reference)) std::abort();
    return 0;
}
