#include "language_adapter.hpp"

#include "l10n/l10n.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace corvanel::shell {
namespace {

LanguageAdapter* g_instance = nullptr;

QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The catalogs are compiled into the Qt resources under their asset path.
class ResourceAssets final : public l10n::AssetSource {
public:
    void readText(const std::string& path, ReadDone done) override {
        QFile file(QStringLiteral(":/") + QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) return done(std::nullopt);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return done(std::nullopt);
        done(bytes.toStdString());
    }
};

// The services' secure store already answers the way the localisation expects: once, on the UI
// thread, silently failing. A failed write is also reported to `refused`, for the window's notice.
class StoreAdapter final : public l10n::KeyValueStore {
public:
    StoreAdapter(std::shared_ptr<SecureStore> store, std::function<void()> refused)
        : store_(std::move(store)), refused_(std::move(refused)) {}
    void read(const std::string& key, ReadDone done) override { store_->read(key, std::move(done)); }
    void write(const std::string& key, const std::string& value, WriteDone done) override {
        store_->write(key, value, [refused = refused_, done = std::move(done)](bool ok) {
            if (!ok) refused();
            done(ok);
        });
    }

private:
    std::shared_ptr<SecureStore> store_;
    std::function<void()> refused_;
};

} // namespace

// qsTr() and QCoreApplication::translate reach the catalog lookup through this. A text the lookup
// leaves unchanged gets no answer, so translators installed later (Qt's own texts) still get theirs.
class LanguageAdapter::Translator final : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override {
        if (!sourceText) return {};
        const std::string_view english(sourceText);
        const std::string text = l10n::translate(english);
        return text == english ? QString() : qstr(text);
    }
    bool isEmpty() const override { return false; }
};

LanguageAdapter::LanguageAdapter(std::shared_ptr<SecureStore> store, QObject* parent)
    : QObject(parent), translator_(std::make_unique<Translator>()) {
    auto& l = l10n::localisation();
    l.setAssetSource(std::make_shared<ResourceAssets>());
    QPointer<LanguageAdapter> self(this);
    const auto refused = [self] {
        if (self) self->notSaved();
    };
    l.openStore(store ? std::make_shared<StoreAdapter>(std::move(store), refused) : nullptr);
    listener_ = l.listen([this](const std::string&) { languageChanged(); });
}

LanguageAdapter::~LanguageAdapter() {
    auto& l = l10n::localisation();
    l.unlisten(listener_);
    QCoreApplication::removeTranslator(translator_.get());
    if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
    if (g_instance == this) {
        g_instance = nullptr;
        // The store is a Qt object: let it go with the application, not at process exit.
        l.openStore(nullptr);
    }
}

void LanguageAdapter::setInstance(LanguageAdapter* l10n) { g_instance = l10n; }

LanguageAdapter* LanguageAdapter::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void LanguageAdapter::restore(const QStringList& systemLocales, std::function<void()> done) {
    // Installed before Qt's own translator, which is therefore asked first for its texts.
    QCoreApplication::installTranslator(translator_.get());
    std::vector<std::string> tags;
    for (const QString& tag : systemLocales) tags.push_back(tag.toStdString());
    // The language may equal the one left by an earlier start in this process: apply it regardless.
    languageChanged();
    QPointer<LanguageAdapter> self(this);
    l10n::localisation().restoreLanguage(tags, [self, done = std::move(done)] {
        if (self) self->finished();
        if (done) done();
    });
    emit installedChanged();
}

QString LanguageAdapter::code() const { return qstr(l10n::localisation().currentLanguage()); }

bool LanguageAdapter::rightToLeft() const { return l10n::localisation().currentOption().rightToLeft; }

bool LanguageAdapter::installed() const { return l10n::localisation().installed(); }

QVariantList LanguageAdapter::languages() const {
    QVariantList out;
    for (const auto& o : l10n::languageOptions())
        out << QVariantMap{{"code", qstr(std::string(o.code))}, {"nativeName", qstr(std::string(o.nativeName))}};
    return out;
}

void LanguageAdapter::choose(const QString& code) {
    QPointer<LanguageAdapter> self(this);
    l10n::localisation().chooseLanguage(code.toStdString(), [self] {
        if (self) self->finished();
    });
}

QString LanguageAdapter::fill(const QString& text, const QVariantMap& params) const {
    l10n::Params list;
    for (auto p = params.begin(); p != params.end(); ++p) list.emplace_back(p.key().toStdString(), p.value().toString().toStdString());
    return qstr(l10n::substitute(text.toStdString(), list));
}

// The catalog is already in place: the locale, the direction and Qt's texts follow the code.
void LanguageAdapter::languageChanged() {
    const QString language = code();
    QLocale::setDefault(QLocale(language));
    QGuiApplication::setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
    qtTexts_.reset();
    if (language != QLatin1String("en")) {
        auto qt = std::make_unique<QTranslator>();
        // Missing when the Qt translations are not installed: Qt's texts then stay English.
        if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            qtTexts_ = std::move(qt);
        }
    }
    emit codeChanged();
}

void LanguageAdapter::finished() { emit catalogChanged(); }

// The store asks again only at the next start, so one notice per session says all there is to say.
void LanguageAdapter::notSaved() {
    if (notSavedShown_) return;
    notSavedShown_ = true;
    emit notice(qstr(l10n::translate(l10n::text::kLanguageNotSaved)));
}

} // namespace corvanel::shell
