// The screens' models rebuild only what a workspace change touches: a progress report or a run
// starting rebuilds no list, a filter only the findings, a search only the rows.
#include "desk_fixture.hpp"

#include <QAbstractItemModelTester>
#include <QMetaMethod>
#include <QSet>
#include <QSignalSpy>

namespace corvanel::desk_test {
namespace {

// Runs each job at once but queues what it sends back (progress reports, then the outcome) until
// the test delivers it, as the event loop would.
class QueuedRunner final : public JobRunner {
public:
    void start(Job job) override {
        const Post post = [this](Step step) {
            if (step) steps.push_back(std::move(step));
        };
        if (Step last = job(post)) steps.push_back(std::move(last));
    }
    void deliverNext() {
        Step step = std::move(steps.front());
        steps.pop_front();
        step();
    }
    void deliverAll() {
        while (!steps.empty()) deliverNext();
    }
    std::deque<Step> steps;
};

// Records the signals of watched objects (QObject's own left out). A view model's signals are told
// by name ("Home.progressChanged"), a list's only by the list's name ("metrics").
class SignalLog {
public:
    void watch(const QString& name, QObject* object, bool byList) {
        const QMetaObject* meta = object->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            const QString label = byList ? name : name + QLatin1Char('.') + QString::fromLatin1(method.name());
            spies_.emplace_back(label, std::make_unique<QSignalSpy>(object, method));
        }
    }
    QSet<QString> emitted() const {
        QSet<QString> out;
        for (const auto& [label, spy] : spies_)
            if (spy->count() > 0) out.insert(label);
        return out;
    }
    void clear() {
        for (auto& entry : spies_) entry.second->clear();
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

std::string show(const QSet<QString>& labels) {
    QStringList sorted(labels.begin(), labels.end());
    sorted.sort();
    return sorted.join(QLatin1Char(' ')).toStdString();
}

TEST(ScreenUpdatesTest, EachChangeRebuildsOnlyWhatShowsIt) {
    auto runner = std::make_shared<QueuedRunner>();
    AuditWorkspace workspace(toolDescriptor(), runner);
    screens::ScreenModels models(workspace, std::make_shared<FakeDialogs>());
    screens::HomeModel& home = *models.home();
    screens::ResultsModel& results = *models.results();
    // Switches the language without telling the models: a list rebuilt afterwards shows German
    // texts, so it signals a change even where its rows stay the same otherwise.
    shell::LanguageAdapter language(nullptr, nullptr);

    const std::pair<const char*, QAbstractItemModel*> lists[] = {
        {"inputs", home.inputs()},       {"fields", home.fields()},     {"metrics", results.metrics()},
        {"chips", results.chips()},      {"findings", results.findings()}, {"rows", results.rows()},
    };
    SignalLog log;
    log.watch("Home", &home, false);
    log.watch("Results", &results, false);
    log.watch("SaveFlow", models.saving(), false);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const auto& [name, list] : lists) {
        log.watch(QString::fromLatin1(name), list, true);
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            list, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    workspace.loadSample();
    home.run(false, &home);
    runner->deliverAll();
    ASSERT_TRUE(results.hasResult());

    const QSet<QString> resultSignals = {"Results.resultChanged", "Results.findingsChanged", "Results.tableChanged",
                                         "Results.rowsChanged"};
    struct Case {
        const char* action;
        std::function<void()> act;
        QSet<QString> emitted;
    };
    const Case cases[] = {
        // A run lets go of the old result at once (holding it would add its size to the run's peak).
        {"run starts", [&] { home.run(false, &home); },
         resultSignals + QSet<QString>{"Home.runStateChanged", "metrics", "chips", "findings", "rows"}},
        {"progress report", [&] { runner->deliverNext(); }, {"Home.progressChanged"}},
        {"run ends", [&] { runner->deliverAll(); },
         resultSignals + QSet<QString>{"Home.runStateChanged", "Home.progressChanged", "metrics", "chips", "findings",
                                       "rows"}},
        {"severity filter", [&] { results.toggleSeverity("high"); }, {"Results.findingsChanged", "chips", "findings"}},
        {"search", [&] { results.setSearchQuery("okafor"); }, {"Results.rowsChanged", "rows"}},
        {"shown table", [&] { results.selectTable(0); }, {"Results.tableChanged", "Results.rowsChanged", "rows"}},
        {"column choice", [&] { home.chooseEntry("phone", 0); },
         resultSignals + QSet<QString>{"fields", "metrics", "chips", "findings", "rows"}},
    };
    for (const Case& c : cases) {
        language.choose("en");
        models.refresh();
        language.choose("de");
        log.clear();
        c.act();
        EXPECT_EQ(show(log.emitted()), show(c.emitted)) << c.action;
    }
    // The lists left alone above would have shown a rebuild: the form's lists turn German.
    language.choose("en");
    models.refresh();
    language.choose("de");
    log.clear();
    models.refresh();
    EXPECT_TRUE(log.emitted().contains("inputs") && log.emitted().contains("fields")) << show(log.emitted());
    language.choose("en");
}

} // namespace
} // namespace corvanel::desk_test
