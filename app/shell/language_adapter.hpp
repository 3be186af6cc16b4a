// The interface language as Qt and QML see it: a thin adapter over the process's l10n::Localisation.
// It reads catalogs from the Qt resources, keeps the choice in the secure store, puts the catalog
// lookup behind qsTr() and every C++ display text, and keeps the default locale, the application's
// layout direction and Qt's own texts (file dialogs and the like) in step with the language.
#pragma once
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QTranslator;

#include <cstdint>
#include <functional>
#include <memory>

#include "shell/services/secure_store.hpp"

namespace corvanel::shell {

class LanguageAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Lang)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY codeChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)

public:
    // `store` keeps the language choice; null stores nothing. No default constructor: QML must use
    // the instance start-up made (see create()).
    LanguageAdapter(std::shared_ptr<SecureStore> store, QObject* parent);
    ~LanguageAdapter() override;

    static void setInstance(LanguageAdapter* l10n);
    static LanguageAdapter* create(QQmlEngine*, QJSEngine*);

    // Start-up: installs the catalog lookup, then applies the stored language, or the first of
    // `systemLocales` that is offered ("en" when none is). `done` runs once its catalog is in place.
    // Never writes the store; every failure on the way is silent.
    void restore(const QStringList& systemLocales, std::function<void()> done);

    QString code() const;
    bool rightToLeft() const;
    bool installed() const;
    QVariantList languages() const;

    // The language menu: applies the language, then stores it. When the store refuses, the choice
    // holds for the session and notice() says so once.
    Q_INVOKABLE void choose(const QString& code);
    // Fills {name} placeholders of a text qsTr() already translated.
    Q_INVOKABLE QString fill(const QString& text, const QVariantMap& params) const;

signals:
    void codeChanged();
    void installedChanged();
    // After a catalog was put in place (also when the same language is chosen again).
    void catalogChanged();
    // A transient notice for the window (already translated): the choice could not be stored.
    void notice(const QString& message);

private:
    void languageChanged();
    void finished();
    void notSaved();

    class Translator;
    std::unique_ptr<Translator> translator_;
    std::unique_ptr<QTranslator> qtTexts_;  // Qt's own texts in the current language, when shipped
    std::uint64_t listener_ = 0;
    bool notSavedShown_ = false;
};

} // namespace corvanel::shell
