#include "workspace/workspace.hpp"

#include "audit/audit.hpp"
#include "intake/intake.hpp"
#include "mapping/mapping.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace corvanel {

AuditWorkspace::AuditWorkspace(const ToolDescriptor& descriptor, std::shared_ptr<JobRunner> runner)
    : descriptor_(descriptor), runner_(std::move(runner)) {
    resetColumnChoices();
}

int AuditWorkspace::subscribe(Observer observer) {
    observers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

void AuditWorkspace::unsubscribe(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void AuditWorkspace::notify() {
    // Copy: an observer may subscribe or unsubscribe while being called.
    auto observers = observers_;
    for (auto& [id, observer] : observers) observer();
}

void AuditWorkspace::jobFinished() {
    if (pendingJobs_ > 0) --pendingJobs_;
}

void AuditWorkspace::resetColumnChoices() {
    ColumnChoices fresh;
    for (const auto& field : descriptor_.fields) fresh.set(field.key, "");
    columnChoices_ = std::move(fresh);
}

void AuditWorkspace::autoMapColumns() { mapping::autoMapColumns(tables_, columnChoices_, descriptor_.fields); }

void AuditWorkspace::loadFile(const std::string& inputId, std::string bytes, std::string fileName,
                              FailureHandler onUnexpected) {
    ++pendingJobs_;
    notify();
    const uint64_t sequence = ++loadSequence_;
    const uint64_t epoch = discardEpoch_;
    runner_->start([this, inputId, bytes = std::move(bytes), fileName = std::move(fileName), sequence, epoch,
                    onUnexpected = std::move(onUnexpected)]() mutable -> std::function<void()> {
        std::shared_ptr<const intake::DataTable> table;
        std::optional<std::string> readError;
        std::exception_ptr failure;
        try {
            table = std::make_shared<const intake::DataTable>(
                intake::readTable(std::move(bytes), fileName, intake::kChosenFileMaxBytes));
        } catch (const intake::TableReadError& e) {
            readError = e.what();
        } catch (...) {
            failure = std::current_exception();
        }
        return [this, inputId, table, readError, failure, sequence, epoch, onUnexpected] {
            // A load that the user discarded (start over, sample) or that a newer load of the same
            // input has overtaken leaves no trace.
            const bool current = epoch == discardEpoch_ && sequence > storedLoad_[inputId];
            if (current && table) {
                tables_.set(inputId, table);
                storedLoad_[inputId] = sequence;
                ++inputsVersion_;
                autoMapColumns();
                error_.reset();
                result_.reset();
            } else if (current && readError) {
                error_ = *readError;
            }
            jobFinished();
            notify();
            if (failure && onUnexpected) onUnexpected(failure);
        };
    });
}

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
    result_.reset();
    error_.reset();
    notify();
}

void AuditWorkspace::startOver() {
    tables_.clear();
    ++discardEpoch_;
    ++inputsVersion_;
    resetColumnChoices();
    result_.reset();
    error_.reset();
    notify();
}

void AuditWorkspace::chooseColumn(const std::string& fieldKey, std::string value) {
    columnChoices_.set(fieldKey, std::move(value));
    ++inputsVersion_;
    result_.reset();
    notify();
}

void AuditWorkspace::run(std::function<void(bool)> done) {
    TableMap tables = tables_;
    ColumnChoices choices = columnChoices_;
    const uint64_t version = inputsVersion_;
    const uint64_t sequence = ++runSequence_;
    ++pendingJobs_;
    progress_.reset();
    notify();

    // Progress comes from the worker: forward only whole-percent or phase changes to the owner thread.
    struct ProgressGate {
        std::mutex mutex;
        std::string phase;
        int percent = -1;
    };
    auto gate = std::make_shared<ProgressGate>();
    auto runner = runner_;
    ProgressFn progress = [this, gate, runner, sequence](std::string_view phase, double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        {
            std::lock_guard lock(gate->mutex);
            if (phase == gate->phase && percent == gate->percent) return;
            gate->phase = std::string(phase);
            gate->percent = percent;
        }
        runner->post([this, sequence, p = RunProgress{std::string(phase), fraction}] {
            if (sequence != runSequence_ || pendingJobs_ == 0) return;
            progress_ = p;
            notify();
        });
    };

    runner_->start([this, tables = std::move(tables), choices = std::move(choices), version, done = std::move(done),
                    progress = std::move(progress)]() -> std::function<void()> {
        std::shared_ptr<const AuditResult> result;
        std::optional<std::string> message;
        try {
            result = std::make_shared<const AuditResult>(descriptor_.analyze(tables, choices, progress));
        } catch (const audit::AuditInputError& e) {
            message = e.what();
        } catch (const std::exception& e) {
            message = std::string("Could not analyze these files: ") + e.what();
        } catch (...) {
            message = "Could not analyze these files: unknown error";
        }
        return [this, result, message, version, done] {
            // A result never outlives a change of the tables or column choices it was computed from.
            const bool current = version == inputsVersion_;
            if (current && result) {
                result_ = result;
                severityFilter_.reset();
                tableIndex_ = 0;
                searchQuery_.clear();
                error_.reset();
            } else if (current) {
                error_ = message;
                result_.reset();
            }
            jobFinished();
            progress_.reset();
            notify();
            if (done) done(current && result);
        };
    });
}

void AuditWorkspace::toggleSeverityFilter(Severity severity) {
    if (severityFilter_ == severity) {
        severityFilter_.reset();
    } else {
        severityFilter_ = severity;
    }
    notify();
}

void AuditWorkspace::selectTable(int index) {
    tableIndex_ = index < 0 ? 0 : index;
    searchQuery_.clear();
    notify();
}

void AuditWorkspace::setSearchQuery(std::string text) {
    searchQuery_ = std::move(text);
    notify();
}

bool AuditWorkspace::inputsReady() const {
    return std::all_of(descriptor_.inputs.begin(), descriptor_.inputs.end(),
                       [this](const InputSpec& in) { return in.optional || tables_.contains(in.id); });
}

std::vector<std::string> AuditWorkspace::vendorColumns() const {
    const auto* table = tables_.find("vendors");
    return table && *table ? (*table)->columns.toStrings() : std::vector<std::string>{};
}

std::vector<const Finding*> AuditWorkspace::visibleFindings() const {
    std::vector<const Finding*> out;
    if (!result_) return out;
    for (const auto& f : result_->findings)
        if (!severityFilter_ || f.severity == *severityFilter_) out.push_back(&f);
    return out;
}

const IssueTable* AuditWorkspace::shownTable() const {
    if (!result_ || result_->tables.empty()) return nullptr;
    const int last = static_cast<int>(result_->tables.size()) - 1;
    return &result_->tables[static_cast<size_t>(std::clamp(tableIndex_, 0, last))];
}

std::vector<size_t> AuditWorkspace::visibleRowIndexes() const {
    std::vector<size_t> out;
    const IssueTable* table = shownTable();
    if (!table) return out;
    const std::string query = text::toLower(text::trim(searchQuery_));
    for (size_t r = 0; r < table->rows.size(); ++r) {
        bool hit = query.empty();
        for (size_t c = 0; c < table->rows[r].size() && !hit; ++c)
            hit = text::toLower(table->rows[r][c]).find(query) != std::string::npos;
        if (hit) out.push_back(r);
    }
    return out;
}

} // namespace corvanel
