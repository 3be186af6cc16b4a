// In-process fixture for the desktop screens: the real start-up in a QQuickView under the offscreen
// platform, with the file dialogs, the secure store and the job runner replaced.
#pragma once
#include "screens/screen_models.hpp"
#include "shell/language_adapter.hpp"
#include "shell/services/fakes.hpp"
#include "shell/startup.hpp"
#include "workspace/workspace_api.hpp"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace corvanel::desk_test {

// Answers dialogs with queued paths (nullopt = cancel) and records what was asked.
class FakeDialogs final : public screens::FileDialogs {
public:
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    QStringList suggestedNames;
    int opened = 0;

    void chooseTableFile(PathCallback done) override {
        ++opened;
        auto answer = openAnswers.empty() ? std::nullopt : openAnswers.front();
        if (!openAnswers.empty()) openAnswers.pop_front();
        done(answer);
    }
    void chooseSavePath(const QString& suggestedName, PathCallback done) override {
        suggestedNames << suggestedName;
        auto answer = saveAnswers.empty() ? std::nullopt : saveAnswers.front();
        if (!saveAnswers.empty()) saveAnswers.pop_front();
        done(answer);
    }
};

// Holds jobs until the test lets them finish, so the busy state can be observed.
class ManualJobRunner final : public JobRunner {
public:
    bool hold = false;
    std::vector<Job> pending;
    void start(Job job) override {
        if (hold) {
            pending.push_back(std::move(job));
        } else {
            runNow(job);
        }
    }
    void finishAll() {
        auto jobs = std::move(pending);
        pending.clear();
        for (auto& job : jobs) runNow(job);
    }
    static void runNow(const Job& job) {
        auto runAtOnce = [](const Step& step) {
            if (step) step();
        };
        runAtOnce(job(runAtOnce));
    }
};

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application at the given window size (call once per test, before anything else).
    void start(int width = 1280, int height = 720, QStringList locales = {QStringLiteral("en-US")});
    void resize(int width, int height = 720);

    QQuickItem* root() const;
    // Items of the visual tree (popups included) with this objectName, visible ones first.
    std::vector<QQuickItem*> items(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;
    bool shown(const QString& objectName) const;
    // Clicks the centre of an item with the mouse.
    void click(QQuickItem* item);
    void click(const QString& objectName) {
        SCOPED_TRACE("clicking " + objectName.toStdString());
        click(item(objectName));
    }
    // Text of an item's "text" property.
    static QString textOf(QQuickItem* item);
    // The accessible name the item reports to assistive technology.
    static QString accessibleName(QQuickItem* item);
    QString writeFile(const QString& name, const QByteArray& bytes);

    screens::HomeModel& home() const { return *context->screenModels()->home(); }
    screens::ResultsModel& results() const { return *context->screenModels()->results(); }
    screens::SaveFlow& saving() const { return *context->screenModels()->saving(); }
    AuditWorkspace& workspace() const { return context->workspace(); }

    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<SecureStore> secureStore;  // set: used instead of `store`
    std::shared_ptr<ManualJobRunner> runner = std::make_shared<ManualJobRunner>();
    // The review decisions' file; start() puts it in the test's folder unless a test chose one.
    QString reviewFile;
    bool threadedJobs = false;  // start-up's own runner (one thread per job) instead of `runner`
    std::unique_ptr<QQuickView> view;
    QStringList qmlWarnings;  // what the engine reported; TearDown fails on any
    shell::AppContext* context = nullptr;
    QTemporaryDir dir;
};

} // namespace corvanel::desk_test
