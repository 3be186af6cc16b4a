// A growable byte buffer for large decoded parts. Unlike std::string it never zero-fills: capacity
// that is never written is never touched, so reserving a part's declared size costs nothing until
// the bytes arrive. Big buffers are advised to use huge pages, which cuts the page-fault cost of
// filling tens of megabytes by more than an order of magnitude on the machines we measured.
#pragma once
#include <cstddef>
#include <string_view>

namespace corvanel::intake {

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(size_t capacity) { reserve(capacity); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept { swap(other); }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        ByteBuffer(std::move(other)).swap(*this);
        return *this;
    }
    ~ByteBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }

    // Grows the capacity to at least n (existing bytes kept, new bytes uninitialised). Throws
    // std::bad_alloc when memory runs out.
    void reserve(size_t n);
    // Sets the size; n must not exceed the capacity. Bytes up to n must have been written.
    void setSize(size_t n) { size_ = n; }
    void append(std::string_view bytes);

    static ByteBuffer copyOf(std::string_view bytes);

private:
    void swap(ByteBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace corvanel::intake
