/*
 * Holds the audit's state and changes it on the owner's thread, while file reading and analysis
 * run as jobs on a JobRunner. Each job takes copies of its inputs plus the shared token, and
 * returns a step that brings its outcome back to finishLoad or finishRun. Those two compare the
 * sequence, epoch or version noted at the start with the current counters and drop what is stale.
 * Operations gather what they altered in a Changes value and notify observers once the state is
 * consistent. Any change of tables or column choices raises inputsVersion_ and drops the result.
 */
#include "workspace/workspace.hpp"

#include "audit/audit.hpp"
#include "intake/intake.hpp"
#include "mapping/mapping.hpp"
#include "text/unicode.hpp"
#include "workspace/job_token.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace corvanel {

// What a load brings back from the worker. One of table, readError and failure is set; sequence
// and epoch tell finishLoad whether the load still counts.
struct AuditWorkspace::LoadOutcome {
    std::string inputId;
    uint64_t sequence = 0;
    uint64_t epoch = 0;
    std::shared_ptr<const intake::DataTable> table;
    std::optional<std::string> readError;
    std::exception_ptr failure;
};

// What a run brings back: either a result or a message. The version is the value of inputsVersion_
// when the run's inputs were copied.
struct AuditWorkspace::RunOutcome {
    uint64_t sequence = 0;
    uint64_t version = 0;
    std::shared_ptr<const AuditResult> result;
    std::optional<std::string> message;
};

namespace {

// Thrown from a run's progress report once the workspace is gone: it unwinds the analysis.
struct RunCancelled {};

// Removes the handler before it is called, so it runs at most once and may itself start a job that
// adds to the same map. An unknown key gives an empty handler.
template <class Handler>
Handler take(std::map<uint64_t, Handler>& handlers, uint64_t key) {
    auto node = handlers.extract(key);
    return node ? std::move(node.mapped()) : Handler();
}

} // namespace

AuditWorkspace::AuditWorkspace(const ToolDescriptor& descriptor, std::shared_ptr<JobRunner> runner)
    : descriptor_(descriptor), runner_(std::move(runner)), token_(std::make_shared<JobToken>(this)) {
    resetColumnChoices();
}

// The token outlives the workspace through the jobs' copies, so a step delivered later finds a
// null workspace and does nothing.
AuditWorkspace::~AuditWorkspace() { token_->cancelAndWait(); }

int AuditWorkspace::subscribe(Observer observer) {
    observers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

int AuditWorkspace::subscribe(std::function<void()> observer) {
    return subscribe(Observer([observer = std::move(observer)](Changes) { observer(); }));
}

void AuditWorkspace::unsubscribe(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void AuditWorkspace::notify(Changes changes) {
    // Copy: an observer may subscribe or unsubscribe while being called.
    auto observers = observers_;
    for (auto& [id, observer] : observers) observer(changes);
}

void AuditWorkspace::jobFinished() {
    if (pendingJobs_ > 0) --pendingJobs_;
}

// The search copy goes with the result because it was built from that result's rows. The filter,
// table index and search text stay until finishRun stores a new result.
void AuditWorkspace::dropResult(Changes& changes) {
    if (!result_) return;
    result_.reset();
    rowSearch_.reset();
    changes |= Change::result;
}

// An unchanged error sets no flag, so observers do not redo their error display for nothing.
void AuditWorkspace::setError(std::optional<std::string> error, Changes& changes) {
    if (error_ == error) return;
    error_ = std::move(error);
    changes |= Change::error;
}

// Every field gets an entry, with "" meaning no column chosen, so choices made for earlier tables
// cannot linger.
void AuditWorkspace::resetColumnChoices() {
    ColumnChoices fresh;
    for (const auto& field : descriptor_.fields) fresh.set(field.key, "");
    columnChoices_ = std::move(fresh);
}

void AuditWorkspace::autoMapColumns() { mapping::autoMapColumns(tables_, columnChoices_, descriptor_.fields); }

// The pending count and the failure handler are in place before the job starts, since
// SyncJobRunner completes the whole load, finishLoad included, inside start. The table already
// stored under inputId stays until the new one has been read.
void AuditWorkspace::loadFile(const std::string& inputId, std::string bytes, std::string fileName,
                              FailureHandler onUnexpected, intake::ReadOptions options) {
    ++pendingJobs_;
    notify(Change::busy);
    const uint64_t sequence = ++loadSequence_;
    if (onUnexpected) loadFailureHandlers_[sequence] = std::move(onUnexpected);
    LoadOutcome outcome{inputId, sequence, discardEpoch_, {}, {}, {}};
    runner_->start(guarded(token_, [token = token_, outcome = std::move(outcome), bytes = std::move(bytes),
                                    fileName = std::move(fileName),
                                    options = std::move(options)](const JobRunner::Post&) mutable -> JobRunner::Step {
        try {
            outcome.table = std::make_shared<const intake::DataTable>(
                intake::readTable(std::move(bytes), fileName, intake::kChosenFileMaxBytes, options));
        } catch (const intake::TableReadError& e) {
            outcome.readError = e.what();
        } catch (...) {
            // The exception is carried to the owner's thread, where finishLoad passes it to the
            // handler; a job must not let it escape on the worker.
            outcome.failure = std::current_exception();
        }
        return [token, outcome = std::move(outcome)] {
            if (AuditWorkspace* workspace = token->workspace) workspace->finishLoad(outcome);
        };
    }));
}

// With loads 4 and 5 of one input running, 5 may finish first and set storedLoad_ to 5; load 4
// then fails the test 4 > 5, and neither its table nor its read error is applied. Only a stored
// table raises that mark, so if load 5 fails to read, load 4 can still be stored. Stale loads
// still lower the pending count and have their handler removed.
void AuditWorkspace::finishLoad(LoadOutcome outcome) {
    // A load that the user discarded (start over, sample) or that a newer load of the same input has
    // overtaken leaves no trace.
    const bool current = outcome.epoch == discardEpoch_ && outcome.sequence > storedLoad_[outcome.inputId];
    Changes changes = Change::busy;
    if (current && outcome.table) {
        tables_.set(outcome.inputId, outcome.table);
        storedLoad_[outcome.inputId] = outcome.sequence;
        ++inputsVersion_;
        autoMapColumns();
        changes |= Change::tables | Change::choices;
        setError(std::nullopt, changes);
        dropResult(changes);
    } else if (current && outcome.readError) {
        setError(outcome.readError, changes);
    }
    jobFinished();
    const FailureHandler onUnexpected = take(loadFailureHandlers_, outcome.sequence);
    // Observers hear first, so the failure handler runs when this job no longer counts as pending.
    notify(changes);
    if (outcome.failure && onUnexpected) onUnexpected(outcome.failure);
}

// Reads the samples on the calling thread into a separate map, so an exception from readTable
// leaves the current state untouched. Raising discardEpoch_ makes loads still running count as
// stale.
void AuditWorkspace::loadSample() {
    TableMap fresh;
    for (const auto& input : descriptor_.inputs)
        fresh.set(input.id, std::make_shared<const intake::DataTable>(
                                intake::readTable(input.sampleCsv, "sample-" + input.id + ".csv")));
    tables_ = std::move(fresh);
    ++discardEpoch_;
    ++inputsVersion_;
    resetColumnChoices();
    autoMapColumns();
    Changes changes = Change::tables | Change::choices;
    dropResult(changes);
    setError(std::nullopt, changes);
    notify(changes);
}

// Running jobs are not stopped: the raised epoch and version make their outcomes stale, and they
// stay in the pending count until they end. The load sequence keeps growing, so later loads still
// pass the check against storedLoad_.
void AuditWorkspace::startOver() {
    tables_.clear();
    ++discardEpoch_;
    ++inputsVersion_;
    resetColumnChoices();
    Changes changes = Change::tables | Change::choices;
    dropResult(changes);
    setError(std::nullopt, changes);
    notify(changes);
}

void AuditWorkspace::chooseColumn(const std::string& fieldKey, std::string value) {
    columnChoices_.set(fieldKey, std::move(value));
    ++inputsVersion_;
    Changes changes = Change::choices;
    dropResult(changes);
    notify(changes);
}

// Does not check canRun itself; that is left to the caller. The done handler is kept here by
// sequence rather than in the job, so it is dropped with the workspace.
void AuditWorkspace::run(std::function<void(bool)> done) {
    const uint64_t sequence = ++runSequence_;
    if (done) runDoneHandlers_[sequence] = std::move(done);
    ++pendingJobs_;
    Changes changes = Change::busy;
    if (progress_) {
        progress_.reset();
        changes |= Change::progress;
    }
    // The run replaces the result: holding the old one meanwhile would add its size to the run's peak.
    dropResult(changes);
    notify(changes);

    // Tables, choices and version are copied together on the owner's thread, so the version
    // describes exactly the inputs the worker sees, even if the user changes them meanwhile.
    runner_->start(guarded(token_, [token = token_, analyze = descriptor_.analyze, tables = tables_,
                                    choices = columnChoices_, version = inputsVersion_,
                                    sequence](const JobRunner::Post& post) -> JobRunner::Step {
        // Progress comes from the analysis' threads: only whole-percent or phase changes go to the
        // owner's thread. A report after the workspace is gone ends the analysis instead.
        struct {
            std::mutex mutex;
            std::string phase;
            int percent = -1;
        } gate;
        const ProgressFn progress = [&token, &post, &gate, sequence](std::string_view phase, double fraction) {
            if (token->cancelled.load()) throw RunCancelled{};
            // Truncation sets the step size: 0.421 and 0.429 both give 42, so the second is not
            // posted within the same phase. The initial -1 lets a first report of 0 through.
            const int percent = static_cast<int>(fraction * 100);
            {
                std::lock_guard lock(gate.mutex);
                if (phase == gate.phase && percent == gate.percent) return;
                gate.phase = std::string(phase);
                gate.percent = percent;
            }
            // Posted after the lock is released, because SyncJobRunner runs the step, observers
            // included, right here. The phase is copied into a string since a queued step may run
            // after the caller's view has ended.
            post([token, sequence, p = RunProgress{std::string(phase), fraction}] {
                if (AuditWorkspace* workspace = token->workspace) workspace->showProgress(sequence, p);
            });
        };

        RunOutcome outcome{sequence, version, {}, {}};
        try {
            outcome.result = std::make_shared<const AuditResult>(analyze(tables, choices, progress));
        } catch (const RunCancelled&) {
            // Cancellation comes only from the workspace's destructor, so there is no one left to
            // receive an outcome.
            return {};
        } catch (const audit::AuditInputError& e) {
            // An input error's text is shown as it stands; other failures get a prefix saying that
            // the analysis failed.
            outcome.message = e.what();
        } catch (const std::exception& e) {
            outcome.message = std::string("Could not analyze these files: ") + e.what();
        } catch (...) {
            outcome.message = "Could not analyze these files: unknown error";
        }
        return [token, outcome = std::move(outcome)] {
            if (AuditWorkspace* workspace = token->workspace) workspace->finishRun(outcome);
        };
    }));
}

// Ignores reports from a run that a newer one has overtaken, and reports that arrive when no job
// is pending, which would bring back progress after it was cleared.
void AuditWorkspace::showProgress(uint64_t sequence, RunProgress progress) {
    if (sequence != runSequence_ || pendingJobs_ == 0) return;
    progress_ = std::move(progress);
    notify(Change::progress);
}

// If the inputs changed during the run, both its result and its error message are discarded and
// done receives false. A current result also resets the filter, table index and search, which
// referred to the previous result.
void AuditWorkspace::finishRun(RunOutcome outcome) {
    // A result never outlives a change of the tables or column choices it was computed from.
    const bool current = outcome.version == inputsVersion_;
    Changes changes = Change::busy;
    if (current && outcome.result) {
        result_ = outcome.result;
        rowSearch_.reset();
        severityFilter_.reset();
        tableIndex_ = 0;
        searchQuery_.clear();
        changes |= Change::result;
        setError(std::nullopt, changes);
    } else if (current) {
        setError(outcome.message, changes);
        dropResult(changes);
    }
    jobFinished();
    if (progress_) {
        progress_.reset();
        changes |= Change::progress;
    }
    const auto done = take(runDoneHandlers_, outcome.sequence);
    notify(changes);
    if (done) done(current && outcome.result);
}

void AuditWorkspace::toggleSeverityFilter(Severity severity) {
    if (severityFilter_ == severity) {
        severityFilter_.reset();
    } else {
        severityFilter_ = severity;
    }
    notify(Change::filter);
}

// Only negative values are corrected here; the upper bound depends on the result and is applied by
// shownTable.
void AuditWorkspace::selectTable(int index) {
    tableIndex_ = index < 0 ? 0 : index;
    searchQuery_.clear();
    notify(Change::shownTable);
}

void AuditWorkspace::setSearchQuery(std::string text) {
    searchQuery_ = std::move(text);
    notify(Change::search);
}

bool AuditWorkspace::inputsReady() const {
    return std::all_of(descriptor_.inputs.begin(), descriptor_.inputs.end(),
                       [this](const InputSpec& in) { return in.optional || tables_.contains(in.id); });
}

// Empty when no vendor table is stored.
std::vector<std::string> AuditWorkspace::vendorColumns() const {
    const auto* table = tables_.find("vendors");
    return table && *table ? (*table)->columns.toStrings() : std::vector<std::string>{};
}

// The pointers refer into result_, so they must not be used after the result is dropped or
// replaced.
std::vector<const Finding*> AuditWorkspace::visibleFindings() const {
    std::vector<const Finding*> out;
    if (!result_) return out;
    for (const auto& f : result_->findings)
        if (!severityFilter_ || f.severity == *severityFilter_) out.push_back(&f);
    return out;
}

// With three tables and tableIndex_ 5, clamping to 0..2 shows the last one; tableIndex_ itself
// keeps its value.
const IssueTable* AuditWorkspace::shownTable() const {
    if (!result_ || result_->tables.empty()) return nullptr;
    const int last = static_cast<int>(result_->tables.size()) - 1;
    return &result_->tables[static_cast<size_t>(std::clamp(tableIndex_, 0, last))];
}

void AuditWorkspace::setRowWording(RowWording wording) {
    rowWording_ = std::move(wording);
    rowSearch_.reset();
}

// Returns row positions in ascending order. A query of blanks only trims to nothing and so selects
// every row, which also keeps the empty query away from find.
std::vector<size_t> AuditWorkspace::visibleRowIndexes() const {
    std::vector<size_t> out;
    const IssueTable* table = shownTable();
    if (!table) return out;
    const std::string query = text::toLower(text::trim(searchQuery_));
    if (query.empty()) {
        out.resize(table->rows.size());
        for (size_t r = 0; r < out.size(); ++r) out[r] = r;
        return out;
    }
    // The copy is reused while the user types and rebuilt when another table is shown. Comparing
    // addresses is enough because dropResult and finishRun reset the copy whenever the result
    // changes.
    if (!rowSearch_ || rowSearchTable_ != table) {
        rowSearch_ = rowWording_ ? std::make_unique<RowSearch>(table->rows.size(), [&](size_t r) {
            return rowWording_(*result_, *table, r);
        }) : std::make_unique<RowSearch>(table->rows.size(), [&](size_t r) -> const std::vector<std::string>& {
            return table->rows[r];
        });
        rowSearchTable_ = table;
    }
    return rowSearch_->find(query);
}

} // namespace corvanel
