// Owner of the bytes that table cells point into. Cells are string_views; a pool hands out views
// that stay valid, unmoved, for the pool's whole life, so tables never copy a cell twice.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::intake {

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // Copies s into the pool. Amortised O(|s|); small texts share large chunks.
    std::string_view add(std::string_view s);

    // Takes ownership of a whole buffer without copying it and returns a view of its bytes.
    std::string_view adopt(std::string text);

    // Keeps another owner alive as long as the pool (for views into memory the pool did not copy).
    void keep(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }

private:
    static constexpr size_t kChunk = 1 << 20;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
    std::vector<std::unique_ptr<std::string>> adopted_;
    std::vector<std::shared_ptr<const void>> owners_;
};

} // namespace corvanel::intake
