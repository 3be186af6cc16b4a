// A small insertion-ordered map for the handful of entries the workspace keeps per input or field.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanel {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    const V* find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    V* find(std::string_view key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value of an existing key in place (keeping its position) or appends a new entry.
    void set(std::string_view key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
        } else {
            entries_.emplace_back(std::string(key), std::move(value));
        }
    }
    void erase(std::string_view key) {
        std::erase_if(entries_, [key](const Entry& e) { return e.first == key; });
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

} // namespace corvanel
