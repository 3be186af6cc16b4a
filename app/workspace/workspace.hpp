// The audit workspace: the one change-notifying model of the application. Its operations are the only
// writers of application state; all are called on the owner's (user-interface) thread.
#pragma once
#include "intake/file_intake.hpp"
#include "records/tool_descriptor.hpp"
#include "workspace/job_runner.hpp"
#include "text/row_search.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvanel {

struct RunProgress {
    std::string phase;  // English, translated when shown
    double fraction = 0;
};

// What a notification is about, so that observers rebuild only the part that depends on it.
enum class Change : unsigned {
    tables = 1u << 0,      // a table was stored or removed
    choices = 1u << 1,     // the column choices
    busy = 1u << 2,        // a job started or ended
    progress = 1u << 3,    // the run's progress
    error = 1u << 4,
    result = 1u << 5,      // a result stored (filter, shown table and search reset with it) or dropped
    filter = 1u << 6,      // the severity filter
    shownTable = 1u << 7,  // the shown issue table (its search cleared)
    search = 1u << 8,      // the search text
};

class Changes {
public:
    constexpr Changes() = default;
    constexpr Changes(Change c) : bits_(static_cast<unsigned>(c)) {}
    constexpr bool has(Change c) const { return (bits_ & static_cast<unsigned>(c)) != 0; }
    constexpr bool hasAny(Changes c) const { return (bits_ & c.bits_) != 0; }
    constexpr Changes operator|(Changes c) const { return Changes(bits_ | c.bits_); }
    constexpr Changes& operator|=(Changes c) { bits_ |= c.bits_; return *this; }
    constexpr bool operator==(const Changes&) const = default;

private:
    constexpr explicit Changes(unsigned bits) : bits_(bits) {}
    unsigned bits_ = 0;
};

constexpr Changes operator|(Change a, Change b) { return Changes(a) | b; }

struct JobToken;

class AuditWorkspace {
public:
    using Observer = std::function<void(Changes)>;
    using FailureHandler = std::function<void(std::exception_ptr)>;

    AuditWorkspace(const ToolDescriptor& descriptor, std::shared_ptr<JobRunner> runner);
    // Cancels the running jobs and waits until their workers have let go of them: a run stops at its
    // next progress report, a load when its file is read. No outcome or callback of theirs is applied
    // afterwards, whenever the runner delivers it.
    ~AuditWorkspace();
    AuditWorkspace(const AuditWorkspace&) = delete;
    AuditWorkspace& operator=(const AuditWorkspace&) = delete;

    // Observers are called once after every change, on the owner's thread, with what changed.
    int subscribe(Observer observer);
    // For observers that redo all their work on any change.
    int subscribe(std::function<void()> observer);
    void unsubscribe(int id);

    const ToolDescriptor& descriptor() const { return descriptor_; }
    const TableMap& tables() const { return tables_; }
    const ColumnChoices& columnChoices() const { return columnChoices_; }
    const std::shared_ptr<const AuditResult>& result() const { return result_; }
    const std::optional<std::string>& error() const { return error_; }
    bool busy() const { return pendingJobs_ > 0; }
    const std::optional<RunProgress>& progress() const { return progress_; }
    std::optional<Severity> severityFilter() const { return severityFilter_; }
    int tableIndex() const { return tableIndex_; }
    const std::string& searchQuery() const { return searchQuery_; }

    // Every field's choice to "" (a step of other operations: no notification).
    void resetColumnChoices();
    // Auto-mapping over the current tables (no notification).
    void autoMapColumns();

    // Reads the bytes on a worker (20 MiB limit, `options` as readTable takes them) and stores the
    // table under inputId. A TableReadError becomes `error`; any other failure reaches onUnexpected
    // after busy is cleared (while the workspace lives: callbacks stay with the workspace, not with the job).
    void loadFile(const std::string& inputId, std::string bytes, std::string fileName,
                  FailureHandler onUnexpected = {}, intake::ReadOptions options = {});
    void loadSample();
    void startOver();
    void chooseColumn(const std::string& fieldKey, std::string value);
    // Runs the analysis on a worker; done(true) when a result was stored.
    void run(std::function<void(bool)> done = {});
    void toggleSeverityFilter(Severity severity);
    void selectTable(int index);
    void setSearchQuery(std::string text);

    bool inputsReady() const;
    bool canRun() const { return inputsReady() && !busy(); }
    std::vector<std::string> vendorColumns() const;
    std::vector<const Finding*> visibleFindings() const;
    // The issue table that is shown (tableIndex clamped), or null.
    const IssueTable* shownTable() const;
    std::vector<size_t> visibleRowIndexes() const;

    // How a row of one of the result's tables reads on screen: its cells, which the search looks in.
    // By default the table's own (English) cells; the screens word them in the interface language.
    using RowWording = std::function<std::vector<std::string>(const AuditResult&, const IssueTable&, size_t row)>;
    // A new wording (another language) drops the search copy made from the old one.
    void setRowWording(RowWording wording);

private:
    struct LoadOutcome;
    struct RunOutcome;
    void notify(Changes changes);
    void jobFinished();
    void dropResult(Changes& changes);
    void setError(std::optional<std::string> error, Changes& changes);
    void finishLoad(LoadOutcome outcome);
    void showProgress(uint64_t sequence, RunProgress progress);
    void finishRun(RunOutcome outcome);

    const ToolDescriptor& descriptor_;
    std::shared_ptr<JobRunner> runner_;
    std::shared_ptr<JobToken> token_;  // shared with every job started here
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;

    TableMap tables_;
    ColumnChoices columnChoices_;
    std::shared_ptr<const AuditResult> result_;
    std::optional<std::string> error_;
    int pendingJobs_ = 0;
    std::optional<RunProgress> progress_;
    std::optional<Severity> severityFilter_;
    int tableIndex_ = 0;
    std::string searchQuery_;
    RowWording rowWording_;
    // The shown table's search copy, made at its first search from the rows as rowWording_ words them.
    mutable std::unique_ptr<RowSearch> rowSearch_;
    mutable const IssueTable* rowSearchTable_ = nullptr;

    // A background outcome is stored only while what it was computed from is still current:
    // inputsVersion_ changes with any table or column choice, discardEpoch_ with startOver/loadSample,
    // and each input remembers the newest load whose table it holds.
    uint64_t inputsVersion_ = 0;
    uint64_t discardEpoch_ = 0;
    uint64_t loadSequence_ = 0;
    std::map<std::string, uint64_t> storedLoad_;
    uint64_t runSequence_ = 0;
    // Callbacks of jobs still running, by load or run sequence.
    std::map<uint64_t, FailureHandler> loadFailureHandlers_;
    std::map<uint64_t, std::function<void(bool)>> runDoneHandlers_;
};

} // namespace corvanel
