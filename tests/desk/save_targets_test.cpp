// The desktop saves follow the file layer's rules for what the chosen path is: a link is followed and
// kept, a pipe gets the bytes and stays a pipe.
#include "desk_fixture.hpp"
#include "outputs/outputs.hpp"
#include "temp_dir.hpp"

#include <QFile>

#include <future>

#include <sys/stat.h>

namespace corvanel::desk_test {
namespace {

using SaveTargetsTest = DeskTest;

TEST_F(SaveTargetsTest, ALinkIsFollowedAndAPipeIsWrittenNotReplaced) {
    start();
    click("action-sample");
    click("runButton");
    ASSERT_TRUE(results().hasResult());
    const std::string csv = outputs::csvFromTable(workspace().result()->tables.front());

    testing::TempDir folder;
    const std::string real = folder.file("real.csv", "old");
    const std::string link = folder.path("link.csv");
    std::filesystem::create_symlink("real.csv", link);
    dialogs->saveAnswers.push_back(QString::fromStdString(link));
    click("csvButton");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::readFile(real), csv);

    const std::string fifo = folder.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto received = std::async(std::launch::async, [fifo] { return testing::readFile(fifo); });
    dialogs->saveAnswers.push_back(QString::fromStdString(fifo));
    click("csvButton");
    EXPECT_EQ(received.get(), csv);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(textOf(item("snackBar")), "Vendors with issues saved.");
    EXPECT_EQ(folder.entries(), 3u);  // no temporary file left
}

} // namespace
} // namespace corvanel::desk_test
