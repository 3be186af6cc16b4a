#pragma once
// Command-line arguments in the form the application library receives them (UTF-8 texts), and what
// the desktop program makes of them. Below both the host program, which converts and passes them,
// and the application, which opens the files they name: neither reaches up to the other for them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::arguments {

// Most UTF-16 units read of one argument: the length limit of a Windows command line.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// The UTF-8 form of one argument given as UTF-16 units; only the first kMaxArgumentUnits units are
// read. An argument that is not well-formed UTF-16 (an unpaired surrogate, also one left by the
// cut) becomes "", so the application never sees a half-converted value.
std::string argumentToUtf8(std::u16string_view units);

// The arguments for the application: the command line without its first element (the program),
// each converted by argumentToUtf8.
std::vector<std::string> entryArguments(const std::vector<std::u16string_view>& commandLine);

// Files the desktop program opens at most: the vendor master, then the employee list.
inline constexpr std::size_t kMaxOpenFiles = 2;

// What the desktop program's arguments (without the program itself) ask for.
struct DeskCommand {
    enum class Kind { open, help, version };
    Kind kind = Kind::open;
    // The files to load, at most kMaxOpenFiles, in order: the vendor master, the employee list.
    std::vector<std::string> files;
    // Arguments left unused: unknown options, empty texts and files past the second. A file
    // manager passes whatever the user selected, so these are reported, never refused.
    std::vector<std::string> ignored;
};

// Reads the arguments: "-h" or "--help" asks for the help text and "--version" for the version
// (the first of them wins); after "--" every argument is a file; before it an argument that starts
// with "-" and is longer than that is an option. "-" alone is a file name.
DeskCommand readDeskCommand(const std::vector<std::string>& arguments);

// The name the program was started by: the last part of `argv0` without a ".exe" ending
// ("corvanel_desk" when that leaves nothing).
std::string programName(std::string_view argv0);

// The text "--help" prints, for the program started as `program`.
std::string deskUsage(std::string_view program);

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

}  // namespace corvanel::arguments
