// Every input is read through one capped reader: files by their size, pipes and devices by what
// arrives, standard input as "-".
#include "fileio/input_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanel::fileio {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Exercises readInputFile under a cap of 1000 bytes against regular files, a FIFO, standard input
// and paths that cannot be read. FIFO cases need a writer on a second thread, because opening one
// end of a FIFO blocks until the other end is opened as well. Failures are compared by the text of
// the thrown FileError.
constexpr size_t kCap = 1000;

// Feeds `bytes` into a FIFO from another thread, stopping quietly when the reader goes away.
std::future<void> feedFifo(const std::string& path, std::string bytes) {
    return std::async(std::launch::async, [path, bytes = std::move(bytes)] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        for (size_t at = 0; at < bytes.size();) {
            // A write may accept fewer bytes than offered, so the loop resumes from the first byte
            // not yet taken.
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::close(fd);
    });
}

std::string failureOf(const std::string& path) {
    try {
        readInputFile(path, kCap);
    } catch (const FileError& e) {
        return e.what();
    }
    // Returned when nothing was thrown, so an unexpected success shows up as a readable mismatch
    // against the expected message.
    return "(read)";
}

TEST(InputFile, FilesAndPipesAreReadWholeUpToTheCap) {
    TempDir dir;
    const std::string exact = dir.file("exact.csv", std::string(kCap, 'a'));
    InputFile file = readInputFile(exact, kCap);
    EXPECT_EQ(file.name, "exact.csv");
    EXPECT_EQ(file.bytes.size(), kCap);
    // One byte over the cap, 1001, must fail where exactly 1000 passed above. The message gives
    // the cap in whole megabytes, so 1000 bytes appear as 0.
    EXPECT_EQ(failureOf(dir.file("big.csv", std::string(kCap + 1, 'a'))), "The file is larger than 0 MB.");

    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto small = feedFifo(fifo, "a,b\n1,2\n");
    EXPECT_EQ(readInputFile(fifo, kCap).bytes, "a,b\n1,2\n");
    small.get();
    // A source without end (like /dev/zero) stops after cap + 1 bytes.
    auto endless = feedFifo(fifo, std::string(64 * kCap, '\0'));
    try {
        readInputFile(fifo, kCap);
        ADD_FAILURE();
    } catch (const FileTooLarge& e) {
        EXPECT_STREQ(e.what(), "The file is larger than 0 MB.");
    }
    endless.get();
}

TEST(InputFile, StandardInputIsADash) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Keeps the real standard input open under another number, since dup2 below replaces
    // descriptor 0 and the later tests need it back.
    const int savedStdin = ::dup(STDIN_FILENO);
    ::dup2(pipeEnds[0], STDIN_FILENO);
    ::close(pipeEnds[0]);
    // Four bytes fit in the pipe's buffer, so this thread can write before it reads without
    // blocking. Closing the write end afterwards gives the reader its end of input.
    ASSERT_EQ(::write(pipeEnds[1], "x;y\n", 4), 4);
    ::close(pipeEnds[1]);
    InputFile file = readInputFile("-", kCap);
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    EXPECT_EQ(file.name, "stdin");
    EXPECT_EQ(file.bytes, "x;y\n");
}

TEST(InputFile, AnUnreadablePathSaysWhy) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    // The link names itself, so resolving it never reaches a file and the system gives up with its
    // symbolic link error.
    fs::create_symlink("loop", dir.path("loop"));
    const std::string locked = dir.file("locked.csv", "a\nb\n");
    ::chmod(locked.c_str(), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.path("folder"), "Is a directory"},
        {dir.path("loop"), "Too many levels of symbolic links"},
        {dir.path("missing.csv"), "No such file or directory"},
        {locked, "Permission denied"},
    };
    for (const auto& c : cases) {
        if (c.path == locked && ::geteuid() == 0) continue;  // root reads it anyway
        EXPECT_EQ(failureOf(c.path), "Could not read " + c.path + ": " + c.reason + ".");
    }
}

} // namespace
} // namespace corvanel::fileio
