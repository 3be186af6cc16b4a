// Starts the real corvanel_desk in a folder laid out as an installation (the program, and data/
// with a stand-in application library) and checks exit codes, messages and what the application
// receives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "window_rules.hpp"

namespace corvanel::host {
namespace {

enum class Library { stub, none, notALibrary, noEntry };

// exitCode stays -1 when the program crashed or had to be killed, so such a run can pass neither a
// check for 0 nor one for 1.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A fresh folder with a copy of the program (a link would make it look for data/ beside the
// original) and the chosen library under data/.
class Layout {
public:
    // EXPECT is used because googletest's ASSERT macros return from the function, which a
    // constructor does not allow. After a failed copy the object still exists, and the failure is
    // already recorded.
    explicit Layout(Library library) {
        EXPECT_TRUE(dir_.isValid());
        EXPECT_TRUE(QFile::copy(CORVANEL_DESK, program()));
        // QFile::copy does not create folders, so data/ must exist first. It is made for
        // Library::none too, which leaves the library itself as the missing piece.
        QDir(dir_.path()).mkdir(QStringLiteral("data"));
        const QString target = dir_.filePath(QStringLiteral("data/" CORVANEL_APP_FILE_NAME));
        switch (library) {
        case Library::stub: EXPECT_TRUE(QFile::copy(CORVANEL_STUB_APP, target)); break;
        case Library::noEntry: EXPECT_TRUE(QFile::copy(CORVANEL_STUB_NO_ENTRY, target)); break;
        case Library::notALibrary: {
            // The file object ends with this block, which flushes and closes the text before run()
            // can start the program.
            QFile file(target);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("vendor,iban\nAcme,DE00\n");
            break;
        }
        case Library::none: break;
        }
    }

    QString program() const { return dir_.filePath(QStringLiteral("corvanel_desk")); }

    // Starts from the test's own environment and applies env on top. A null QString removes a
    // variable, while an empty but non-null one would set it to an empty value.
    Outcome run(const QStringList& arguments, const std::vector<std::pair<QString, QString>>& env = {}) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Inserted before the loop so that an entry in env can replace the platform.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [name, value] : env) {
            if (value.isNull()) environment.remove(name);
            else environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        Outcome result;
        // Also false when the program could not be started at all, for example after a failed
        // copy. Either way the caller gets exitCode -1 and empty output.
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Waits for the killed process to be gone before its QProcess, and later the folder it
            // runs from, are destroyed.
            process.waitForFinished();
            ADD_FAILURE() << "corvanel_desk did not end";
            return result;
        }
        // Qt's exitCode() means nothing after a crash, so a crash is mapped to -1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private:
    // Deletes the folder when the Layout ends, so the Layout has to outlive its runs.
    QTemporaryDir dir_;
};

TEST(Launch, StartsTheApplicationHiddenShowsItAfterTheFirstFrameAndEndsWithZeroWhenClosed) {
    const Layout layout(Library::stub);
    // A plain, a non-ASCII and an empty argument. The stub must report argc=3, so the program's
    // own name is not passed on, and the empty one must not be dropped.
    const Outcome run = layout.run({QStringLiteral("vendors.csv"), QString::fromUtf8("Z\xc3\xbcrich"), QString()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each text is searched for on its own, so their order in the output is not checked. The line
    // end after "opacity=0" keeps a value such as 0.5 from matching.
    for (const char* line : {"entry title=Corvanel visible=0 size=1280x720 argc=3\n", "icon-sizes=7\n", "arg=vendors.csv\n",
                             "arg=Z\xc3\xbcrich\n", "arg=\n", "argv-end=null\n",
                             // displayed only once the first frame is there
                             "first-frame opacity=0\n", "after-first-frame visible=1 opacity=1 "})
        EXPECT_TRUE(run.out.contains(line)) << line << "\n--- output:\n" << run.out.toStdString();
}

TEST(Launch, OpensTheWindowAtItsLogicalSizeOnScaledScreens) {
    const Layout layout(Library::stub);
    for (const unsigned dpi : {120u, 144u}) {
        // 96 DPI is scale 1, so 120 DPI gives a factor of 1.25 and 144 DPI gives 1.5.
        const Outcome run = layout.run({}, {{QStringLiteral("QT_SCALE_FACTOR"), QString::number(dpi / 96.0)}});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The expectation comes from the shared rule, not from fixed numbers: the stub multiplies
        // Qt's logical geometry by the pixel ratio, and both results must agree.
        const WindowRect r = scaledWindowRect(dpi, kMainWindowLogical);
        // The closing line end matters: without it, a y of 3 would also match a reported 34.
        const std::string expected = "physical=" + std::to_string(r.width) + "x" + std::to_string(r.height) +
                                     " at " + std::to_string(r.x) + "," + std::to_string(r.y) + "\n";
        EXPECT_TRUE(run.out.contains(expected.c_str())) << dpi << " DPI: " << run.out.toStdString();
    }
}

// The null strings make run() remove both display variables, even if the machine running the tests
// has a display. Naming the backends overrides any inherited choice, such as software rendering,
// that could draw without OpenGL.
std::vector<std::pair<QString, QString>> noOpenGl(const QString& platform) {
    return {{QStringLiteral("QT_QPA_PLATFORM"), platform},
            {QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("rhi")},
            {QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl")},
            {QStringLiteral("DISPLAY"), QString()},
            {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
}

// The exit code is 1 whatever the cause: the stub's own status 7 appears in the message but does
// not become the exit code.
TEST(Launch, FailsWithOneAndAMessageWhenTheApplicationCannotStart) {
    struct Case {
        const char* what;
        Library library;
        std::vector<std::pair<QString, QString>> env;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no library", Library::none, {}, "could not load the application library"},
        {"not a library", Library::notALibrary, {}, "could not load the application library"},
        {"no entry point", Library::noEntry, {}, "has no entry point corvanel_app_main"},
        {"entry refuses", Library::stub, {{QStringLiteral("CORVANEL_STUB_MODE"), QStringLiteral("fail")}},
         "the application could not start (status 7)"},
        {"no window system", Library::stub, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform")}},
         "the window system could not be opened"},
        // OpenGL cannot start without a display: once on a render thread, once within show().
        {"no graphics, threaded rendering", Library::stub, noOpenGl(QStringLiteral("offscreen")),
         "the window could not be drawn"},
        {"no graphics, rendering on the main thread", Library::stub, noOpenGl(QStringLiteral("minimal")),
         "the window could not be drawn"},
    };
    for (const Case& c : cases) {
        // A new folder per case, since the library is chosen when the Layout is built.
        const Layout layout(c.library);
        const Outcome run = layout.run({}, c.env);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        // The stub prints this text from a timer started by the first swapped frame. Its "entry"
        // line is no use here, because in the graphics cases the stub may have run before drawing
        // failed.
        EXPECT_FALSE(run.out.contains("after-first-frame")) << c.what << ": the window was shown";
    }
}

TEST(Launch, AnswersHelpAndVersionWithoutAWindowSystem) {
    const Layout layout(Library::stub);
    // With this platform a normal start ends with 1, as the test above shows, so exit code 0 here
    // means the answer came without opening a window system.
    const std::vector<std::pair<QString, QString>> noWindowSystem = {
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform")}};
    const Outcome version = layout.run({QStringLiteral("--version")}, noWindowSystem);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "corvanel_desk " CORVANEL_VERSION "\n");
    // The option follows a file name, so it must be recognised after other arguments and win over
    // them.
    const Outcome help = layout.run({QStringLiteral("vendors.csv"), QStringLiteral("-h")}, noWindowSystem);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: corvanel_desk [OPTION]... [--] [VENDORS [STAFF]]\n")) << help.out.toStdString();
    // The stub prints this at the start of a normal run, so its absence shows that the entry point
    // was not called.
    EXPECT_FALSE(help.out.contains("entry title")) << "the application was started";
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
}

}  // namespace
}  // namespace corvanel::host

int main(int argc, char** argv) {
    // A core application is enough for QProcess and needs no display, so the test runner itself
    // works on a machine without one.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
