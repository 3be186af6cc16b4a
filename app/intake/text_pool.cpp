#include "intake/text_pool.hpp"

#include <cstring>

namespace corvanel::intake {

std::string_view TextPool::add(std::string_view s) {
    if (s.empty()) return {};
    if (s.size() > kChunk / 4) {
        // Big texts get their own buffer so they do not waste the rest of a shared chunk.
        return adopt(std::string(s));
    }
    if (capacity_ - used_ < s.size()) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
        used_ = 0;
        capacity_ = kChunk;
    }
    char* dst = chunks_.back().get() + used_;
    std::memcpy(dst, s.data(), s.size());
    used_ += s.size();
    return {dst, s.size()};
}

std::string_view TextPool::adopt(std::string text) {
    adopted_.push_back(std::make_unique<std::string>(std::move(text)));
    return *adopted_.back();
}

} // namespace corvanel::intake
