#include "screen_models.hpp"

#include "workspace/heap.hpp"

namespace corvanel::screens {

ScreenModels::ScreenModels(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent)
    : QObject(parent),
      home_(new HomeModel(workspace, dialogs, this)),
      results_(new ResultsModel(workspace, this)),
      saving_(new SaveFlow(workspace, std::move(dialogs), this)),
      workspace_(workspace),
      heapTrim_(new QTimer(this)) {
    // A result dropped or replaced, or the tables cleared, leaves hundreds of MB free in the heap's
    // arenas. They go back to the system once the views have let go of what showed the old result
    // (their delegates are deleted after the change is delivered), so shortly after the change.
    heapTrim_->setSingleShot(true);
    heapTrim_->setInterval(250);
    connect(heapTrim_, &QTimer::timeout, this, [this] {
        if (collectGarbage_) collectGarbage_();
        returnFreedMemory();
    });
    subscription_ = workspace_.subscribe([this](Changes changes) {
        if (!changes.hasAny(Change::result | Change::tables)) return;
        // A run that starts drops the old result: what it freed goes back before the run allocates, so
        // the run's peak does not depend on which of the heap's arenas the run lands in.
        if (changes.has(Change::busy) && !workspace_.result()) returnFreedMemory();
        heapTrim_->start();
    });
}

ScreenModels::~ScreenModels() { workspace_.unsubscribe(subscription_); }

void ScreenModels::publish() {
    HomeModel::setInstance(home_);
    ResultsModel::setInstance(results_);
    SaveFlow::setInstance(saving_);
}

void ScreenModels::refresh() {
    home_->refresh();
    results_->refresh();
}

} // namespace corvanel::screens
