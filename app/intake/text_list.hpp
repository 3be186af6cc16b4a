// A list of texts stored back to back in one buffer: four bytes of bookkeeping per text instead of
// a std::string's 32 and a heap block, so a header of millions of columns stays small.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::intake {

class TextList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TextList* list, size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        std::string_view operator[](difference_type n) const { return (*list_)[index_ + n]; }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++index_; return old; }
        const_iterator& operator--() { --index_; return *this; }
        const_iterator operator--(int) { auto old = *this; --index_; return old; }
        const_iterator& operator+=(difference_type n) { index_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { index_ -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.index_ <=> b.index_; }

    private:
        const TextList* list_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    TextList() = default;
    TextList(std::initializer_list<std::string_view> texts);
    explicit TextList(const std::vector<std::string>& texts);

    // Appends a copy of text. Throws std::length_error past 4 GiB of text in all.
    void push_back(std::string_view text);
    // Room for `count` more texts of `bytes` bytes in all.
    void reserve(size_t count, size_t bytes);

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // A view into the list, valid until the next push_back.
    std::string_view operator[](size_t i) const {
        const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return {bytes_.data() + begin, ends_[i] - begin};
    }
    // Bounds-checked; throws std::out_of_range.
    std::string_view at(size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Copies of all texts, for callers that need owned strings.
    std::vector<std::string> toStrings() const { return std::vector<std::string>(begin(), end()); }

    friend bool operator==(const TextList& a, const TextList& b) { return a.ends_ == b.ends_ && a.bytes_ == b.bytes_; }
    friend bool operator==(const TextList& a, const std::vector<std::string>& b);

private:
    std::string bytes_;
    std::vector<uint32_t> ends_;  // ends_[i] = one past the last byte of text i
};

} // namespace corvanel::intake
