#pragma once
// Command-line arguments in the form the application library receives them: UTF-8 texts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::host {

// Most UTF-16 units read of one argument: the length limit of a Windows command line.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// The UTF-8 form of one argument given as UTF-16 units; only the first kMaxArgumentUnits units are
// read. An argument that is not well-formed UTF-16 (an unpaired surrogate, also one left by the
// cut) becomes "", so the application never sees a half-converted value.
std::string argumentToUtf8(std::u16string_view units);

// The arguments for the application: the command line without its first element (the program),
// each converted by argumentToUtf8.
std::vector<std::string> entryArguments(const std::vector<std::u16string_view>& commandLine);

// Owns UTF-8 argument texts and a C-style argument vector over them (argv()[argc()] is null).
// Neither copyable nor movable: argv() points into the texts.
class EntryArguments {
public:
    explicit EntryArguments(std::vector<std::string> texts);
    EntryArguments(const EntryArguments&) = delete;
    EntryArguments& operator=(const EntryArguments&) = delete;

    int argc() const { return static_cast<int>(texts_.size()); }
    const char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

}  // namespace corvanel::host
