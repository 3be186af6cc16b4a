/*
 * Keeps the bytes in one realloc-managed block that append and copyOf grow through reserve; growth
 * may move the block, so pointers and views taken earlier must not be used afterwards.
 */
#include "intake/byte_buffer.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace corvanel::intake {
namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

// Large glibc allocations are private mappings; realloc moves them with mremap, without copying.
void adviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] size_t capacity) {
#ifdef __linux__
    if (capacity < 2 * kHugePage) return;
    // The start rounds up and the end down, so only whole huge pages inside the block are advised:
    // 4 MiB at address 3 MiB gives 4 to 6 MiB.
    auto begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    auto end = (reinterpret_cast<uintptr_t>(data) + capacity) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::reserve(size_t n) {
    if (n <= capacity_) return;
    void* grown = std::realloc(data_, n);
    // When realloc fails the old block is untouched and data_ still owns it.
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = n;
    adviseHugePages(data_, capacity_);
}

void ByteBuffer::append(std::string_view bytes) {
    if (bytes.empty()) return;
    // A full 100-byte buffer given 1 more byte grows to 200, given 150 to 250.
    if (capacity_ - size_ < bytes.size()) reserve(size_ + bytes.size() > 2 * capacity_ ? size_ + bytes.size() : 2 * capacity_);
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

ByteBuffer ByteBuffer::copyOf(std::string_view bytes) {
    ByteBuffer b(bytes.size());
    b.append(bytes);
    return b;
}

} // namespace corvanel::intake
