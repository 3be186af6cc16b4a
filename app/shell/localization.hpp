// The interface language as QML sees it: the current code and text direction, the language list,
// the language menu's choice, and the translator behind qsTr() and every C++ display text.
#pragma once
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <functional>
#include <memory>
#include <optional>

#include "shell/services/secure_store.hpp"

namespace corvanel::shell {

// The first of the OS's preferred locales whose language (deprecated codes mapped to their
// replacements, script and region ignored) is one of the offered languages; "en" when none is.
QString systemLanguage(const QStringList& locales);

class Localization : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Lang)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY codeChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)

public:
    static constexpr const char* kStoreKey = "kq.lang.v1";

    // No default constructor: QML must use the instance start-up made (see create()).
    explicit Localization(QObject* parent);
    ~Localization() override;

    static void setInstance(Localization* l10n);
    static Localization* create(QQmlEngine*, QJSEngine*);

    // Installs the catalog lookup as the application's translator (once).
    void install();
    // The store the language choice is written to (may stay unset: nothing is stored then).
    void setStore(std::shared_ptr<SecureStore> store) { store_ = std::move(store); }
    // Makes a language current once its catalog is loaded; unknown codes become "en".
    void setLanguage(const QString& code, std::function<void()> done = {});

    QString code() const;
    bool rightToLeft() const;
    bool installed() const { return installed_; }
    QVariantList languages() const;

    // The language menu: applies the language, then stores it.
    Q_INVOKABLE void choose(const QString& code);
    // Fills {name} placeholders of an already translated text (qsTr gives the translation).
    Q_INVOKABLE QString fill(const QString& text, const QVariantMap& params) const;

signals:
    void codeChanged();
    void installedChanged();
    // After the catalog changed (also when the same language is chosen again).
    void catalogChanged();

private:
    class Translator;
    std::unique_ptr<Translator> translator_;
    std::shared_ptr<SecureStore> store_;
    bool installed_ = false;
};

} // namespace corvanel::shell
