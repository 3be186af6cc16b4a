// The screens' models over one workspace, created together: the home form, the results and the save
// flow, published to QML as the singletons Home, Results and SaveFlow (module Corvanel.Screens).
#pragma once
#include "file_dialogs.hpp"
#include "home_model.hpp"
#include "results_model.hpp"
#include "save_flow.hpp"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace corvanel::screens {

class ScreenModels : public QObject {
    Q_OBJECT

public:
    // The models observe `workspace`: it must outlive them.
    ScreenModels(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent = nullptr);
    ~ScreenModels() override;

    // Called before freed memory is returned to the system, so that the script engine lets go of
    // what showed an old result first.
    void setGarbageCollector(std::function<void()> collect) { collectGarbage_ = std::move(collect); }

    HomeModel* home() const { return home_; }
    ResultsModel* results() const { return results_; }
    SaveFlow* saving() const { return saving_; }

    // Makes these the instances QML's singletons resolve to (before the root is created).
    void publish();

public slots:
    // Rebuilds every display text (after a language change).
    void refresh();

private:
    HomeModel* home_;
    ResultsModel* results_;
    SaveFlow* saving_;
    AuditWorkspace& workspace_;
    int subscription_ = 0;
    QTimer* heapTrim_;
    std::function<void()> collectGarbage_;
};

} // namespace corvanel::screens
