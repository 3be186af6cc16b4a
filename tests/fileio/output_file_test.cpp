// Outputs land whole or not at all on files, pass through to pipes, devices and sockets, follow
// links without replacing them, and leave no temporary file behind, even when interrupted.
#include "fileio/output_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanel::fileio {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Exercises OutputFile and writeFile on every kind of destination the cases build: regular files,
// links, a FIFO, a device node and a socket. Results are read back and the entries of a fresh
// folder are counted, which exposes a leftover temporary file. A FIFO or socket needs its reader
// running on another thread before the write starts, and the reader's future is collected
// afterwards. The interruption case runs the save in a forked child, so that the signal ends the
// child while the parent inspects the folder.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads everything a FIFO receives, on another thread.
std::future<std::string> drainFifo(const std::string& path) {
    return std::async(std::launch::async, [path] {
        std::string got;
        const int fd = ::open(path.c_str(), O_RDONLY);
        char buffer[4096];
        // The read returns 0 only when no writer holds the FIFO open any more, so the future
        // completes once the writing side has closed it.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
        ::close(fd);
        return got;
    });
}

// Carriage returns and a non-ASCII letter would reveal any newline translation or re-encoding on
// the way to the destination.
const std::string kBytes = "id,name\r\n1,Ä\r\n";

TEST(OutputFile, RegularFilesAndNewPathsAreReplacedWholeKeepingTheirMode) {
    TempDir dir;
    const std::string existing = dir.file("old.csv", "old");
    ::chmod(existing.c_str(), 0640);
    const std::string fresh = dir.path("new.csv");
    // The new path expects an empty string before the commit because slurp returns one for a file
    // it cannot open. The existing file must still read "old" at that point, although "id,na" has
    // already been handed to write.
    for (const auto& [path, before] : {std::pair{existing, std::string("old")}, std::pair{fresh, std::string()}}) {
        OutputFile out(path);
        out.write(kBytes.substr(0, 5));
        EXPECT_EQ(slurp(path), before);  // nothing visible before commit
        out.write(kBytes.substr(5));
        out.commit();
        EXPECT_EQ(slurp(path), kBytes);
    }
    struct stat st {};
    ASSERT_EQ(::stat(existing.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must still be the 0640
    // set before the file was replaced.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), 2u);
}

TEST(OutputFile, ALinkIsFollowedAndStaysALink) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.file("real/data.csv", "old");
    const std::string link = dir.path("link.csv");
    // A relative target counts from the link's own folder, not from the working directory of the
    // test.
    fs::create_symlink("real/data.csv", link);                 // relative, as people make them
    const std::string dangling = dir.path("dangling.csv");
    fs::create_symlink(dir.path("real/made.csv"), dangling);  // its target does not exist yet
    writeFile(link, kBytes);
    writeFile(dangling, kBytes);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(slurp(target), kBytes);
    EXPECT_EQ(slurp(dir.path("real/made.csv")), kBytes);
    // Only data.csv and made.csv may be here. A temporary file left beside a link's target would
    // be a third entry, and counting the outer folder would miss it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), {}), 2);
}

TEST(OutputFile, AFifoIsWrittenDirectlyAndStaysAFifo) {
    TempDir dir;
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader has to start first: opening a FIFO for writing normally waits until someone opens
    // it for reading.
    auto got = drainFifo(fifo);
    // Larger than a pipe's buffer, so the reader must see it while it is written.
    const std::string big(1 << 20, 'x');
    writeFile(fifo, big);
    EXPECT_EQ(got.get(), big);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(OutputFile, ACharacterDeviceIsWrittenNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    TempDir dir;
    // A private node of the null device inside the test's folder: the system's own stays untouched.
    const std::string device = dir.path("null");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    writeFile(device, kBytes);
    // Had the node been swapped for a finished file, as happens with regular files, this path
    // would now be a regular file.
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(OutputFile, ASocketReceivesTheBytes) {
    TempDir dir;
    const std::string path = dir.path("s");
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating zero, which the copy below includes
    // through size() + 1.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the thread does, so a connection made before accept is reached waits
    // in the queue instead of being refused.
    ASSERT_EQ(::listen(server, 1), 0);
    auto got = std::async(std::launch::async, [server] {
        const int peer = ::accept(server, nullptr, nullptr);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(peer);
        return text;
    });
    writeFile(path, kBytes);
    EXPECT_EQ(got.get(), kBytes);
    ::close(server);
    // Closing a listening socket does not remove its path, so the node must still be there unless
    // the write replaced it.
    EXPECT_TRUE(fs::is_socket(path));
}

TEST(OutputFile, FailuresNameThePathAndLeaveNothingBehind) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink("loop", dir.path("loop"));
    // Each path fails at a different step: the folder when it is opened, the missing parent when
    // the temporary file is created, and the loop while the link is resolved.
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.path("folder"), "cannot open (Is a directory)"},
        {dir.path("missing/out.csv"), "cannot create a temporary file (No such file or directory)"},
        {dir.path("loop"), "cannot follow the link (Too many levels of symbolic links)"},
    };
    for (const auto& c : cases) {
        try {
            writeFile(c.path, kBytes);
            ADD_FAILURE() << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Could not write " + c.path + ": " + c.reason);
            // The reason alone is available without the "Could not write" prefix and the path that
            // what() puts before it.
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    {
        // Leaving this block destroys the output without a commit, which must discard what was
        // written. Neither abandoned.csv nor a temporary file may show up in the count that
        // follows.
        OutputFile abandoned(dir.path("abandoned.csv"));
        abandoned.write(kBytes);
    }
    EXPECT_EQ(dir.entries(), 2u);  // the folder and the loop
}

TEST(OutputFile, AnInterruptedSaveRemovesItsTemporaryFile) {
    for (int sig : {SIGINT, SIGTERM}) {
        TempDir dir;
        const std::string target = dir.file("report.html", "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child could have inherited a different setting for this signal. The default
            // action makes raise end the process halfway through the save.
            std::signal(sig, SIG_DFL);
            OutputFile out(target);
            out.write("half");
            ::raise(sig);
            ::_exit(0);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Checks that the signal itself ended the child. Had raise returned, the child would have
        // exited normally with 0 and this would fail.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // The single entry is report.html, so the child's temporary file is gone even though its
        // destructors never ran.
        EXPECT_EQ(dir.entries(), 1u) << "signal " << sig;
        EXPECT_EQ(slurp(target), "old");
    }
}

} // namespace
} // namespace corvanel::fileio
