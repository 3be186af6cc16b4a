/*
 * Builds and compares lists whose texts lie end to end in one buffer, with only the end of each
 * recorded. Adding "ab", "" and "c" gives the bytes "abc" and the ends 2, 2, 3.
 */
#include "intake/text_list.hpp"

#include <limits>
#include <stdexcept>

namespace corvanel::intake {

TextList::TextList(std::initializer_list<std::string_view> texts) {
    for (auto text : texts) push_back(text);
}

TextList::TextList(const std::vector<std::string>& texts) {
    for (const auto& text : texts) push_back(text);
}

void TextList::push_back(std::string_view text) {
    // Ends are 32-bit. Subtracting rather than adding the sizes keeps the check itself from
    // overflowing.
    if (text.size() > std::numeric_limits<uint32_t>::max() - bytes_.size()) throw std::length_error("TextList is full");
    bytes_.append(text);
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

void TextList::reserve(size_t count, size_t bytes) {
    ends_.reserve(ends_.size() + count);
    bytes_.reserve(bytes_.size() + bytes);
}

std::string_view TextList::at(size_t i) const {
    // operator[] does no such check.
    if (i >= size()) throw std::out_of_range("TextList::at");
    return (*this)[i];
}

bool operator==(const TextList& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace corvanel::intake
