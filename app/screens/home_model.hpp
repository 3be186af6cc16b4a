// The home screen's form: the input cards, the column choices, errors, progress and the run button,
// and loading the files the user chooses. Rebuilds a list only when the part of the workspace it
// shows changed: a progress report touches no list.
#pragma once
#include "file_dialogs.hpp"
#include "list_model.hpp"
#include "rows.hpp"
#include "workspace/workspace.hpp"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace corvanel::screens {

class HomeModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Home)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    Q_PROPERTY(bool busy READ busy NOTIFY runStateChanged)
    Q_PROPERTY(bool canRun READ canRun NOTIFY runStateChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY progressChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(QString progressPhase READ progressPhase NOTIFY progressChanged)
    Q_PROPERTY(bool columnCardVisible READ columnCardVisible NOTIFY columnCardVisibleChanged)
    Q_PROPERTY(QString tagline READ tagline NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    Q_PROPERTY(QString runLabel READ runLabel NOTIFY textsChanged)
    Q_PROPERTY(corvanel::screens::ListModelBase* inputs READ inputs CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* fields READ fields CONSTANT)

public:
    HomeModel(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent = nullptr);
    ~HomeModel() override;

    // The instance QML sees (set by start-up before the root is created).
    static void setInstance(HomeModel* model);
    static HomeModel* create(QQmlEngine*, QJSEngine*);

    bool busy() const { return workspace_.busy(); }
    bool canRun() const { return workspace_.canRun(); }
    QString error() const;
    bool progressKnown() const { return workspace_.progress().has_value(); }
    double progressValue() const { return progressKnown() ? workspace_.progress()->fraction : 0.0; }
    QString progressPhase() const;
    bool columnCardVisible() const { return fields_->count() > 0; }
    QString tagline() const;
    QString description() const;
    QString runLabel() const;

    ListModel<InputRow>* inputs() const { return inputs_; }
    ListModel<FieldRow>* fields() const { return fields_; }

    Q_INVOKABLE void loadSample();
    Q_INVOKABLE void startOver();
    // Opens the file dialog for an input; `origin` is the screen that asked (notices need it alive).
    Q_INVOKABLE void chooseFile(const QString& inputId, QObject* origin);
    Q_INVOKABLE void loadFileAt(const QString& inputId, const QUrl& file, QObject* origin);
    Q_INVOKABLE void chooseEntry(const QString& fieldKey, int entryIndex);
    // Starts a run; on success and when `narrow`, asks for the results page (openResultsPage).
    Q_INVOKABLE void run(bool narrow, QObject* origin);

    // Whether a window of this logical width gets the wide layout.
    Q_INVOKABLE static bool isWide(qreal windowWidth) { return windowWidth >= 980; }

public slots:
    // Rebuilds every display text (after a language change).
    void refresh();

signals:
    void runStateChanged();
    void errorChanged();
    void progressChanged();
    void columnCardVisibleChanged();
    void textsChanged();
    // A transient notice (4 s snack bar), untranslated.
    void notice(const QString& message);
    void openResultsPage();

private:
    void update(Changes changes);
    void loadChosenPath(const QString& inputId, const QString& path, QPointer<QObject> origin);
    void rebuildInputs();
    void rebuildFields();

    AuditWorkspace& workspace_;
    std::shared_ptr<FileDialogs> dialogs_;
    int subscription_ = 0;
    ListModel<InputRow>* inputs_;
    ListModel<FieldRow>* fields_;
};

} // namespace corvanel::screens
