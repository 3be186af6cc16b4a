#include "screen_models.hpp"

namespace corvanel::screens {

ScreenModels::ScreenModels(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent)
    : QObject(parent),
      home_(new HomeModel(workspace, dialogs, this)),
      results_(new ResultsModel(workspace, this)),
      saving_(new SaveFlow(workspace, std::move(dialogs), this)) {}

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
