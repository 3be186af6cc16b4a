/*
 * Translates display texts through a map from English source text to translation, filled from a
 * JSON resource per language. setLanguage() resolves the code against kLanguages, swaps the map
 * inside the translator and then emits the signals; choose() takes the same path and stores the
 * result. The translator object stays the same across language changes. setInstance() has to run
 * before QML first asks for the singleton, because create() hands out that pointer.
 */
#include "localization.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <map>

namespace corvanel::shell {
namespace {

// Not owned here; the destructor clears it only while it still points to the object being
// destroyed.
Localization* g_instance = nullptr;

struct Language {
    const char* code;
    const char* nativeName;
    bool rightToLeft;
};

// Temporary list until the localisation library is linked.
const Language kLanguages[] = {
    {"en", "English", false}, {"ar", "العربية", true}, {"bn", "বাংলা", false}, {"de", "Deutsch", false},
    {"es", "Español", false}, {"fr", "Français", false}, {"hi", "हिन्दी", false},
    {"id", "Bahasa Indonesia", false}, {"ja", "日本語", false}, {"ko", "한국어", false},
    {"pt", "Português", false}, {"ru", "Русский", false}, {"sw", "Kiswahili", false},
    {"tr", "Türkçe", false}, {"ur", "اردو", true}, {"vi", "Tiếng Việt", false}, {"zh", "中文", false},
};

// An unmatched code yields the first entry, so English must stay first in kLanguages. The match is
// exact: "pt" is found, while "pt-BR" gives English.
const Language& findOption(const QString& code) {
    for (const auto& l : kLanguages)
        if (code == QLatin1String(l.code)) return l;
    return kLanguages[0];
}

} // namespace

QString systemLanguage(const QStringList& locales) {
    static const std::map<QString, QString> deprecated = {
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
    };
    for (const QString& locale : locales) {
        // "zh_Hans_CN" becomes "zh", and "in-ID" becomes "in", then "id". "iw" becomes "he", which
        // is not offered, so the next locale is tried.
        QString language = locale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
        if (auto it = deprecated.find(language); it != deprecated.end()) language = it->second;
        for (const auto& l : kLanguages)
            if (language == QLatin1String(l.code)) return language;
    }
    return QStringLiteral("en");
}

class Localization::Translator final : public QTranslator {
public:
    QString code = QStringLiteral("en");
    std::map<QString, QString> catalog;

    // Context, disambiguation and plural count are ignored, so a source text has one translation
    // wherever it appears. A miss returns the source text itself; a null string would make Qt go
    // on to other translators.
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override {
        const QString text = QString::fromUtf8(sourceText);
        auto it = catalog.find(text);
        return it != catalog.end() ? it->second : text;
    }
    // No .qm data is ever loaded, so the base class would report empty, and Qt announces no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }
};

Localization::Localization(QObject* parent) : QObject(parent), translator_(std::make_unique<Translator>()) {}

Localization::~Localization() {
    if (installed_) QCoreApplication::removeTranslator(translator_.get());
    if (g_instance == this) g_instance = nullptr;
}

void Localization::setInstance(Localization* l10n) { g_instance = l10n; }

Localization* Localization::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine would own the returned singleton and delete it with itself.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void Localization::install() {
    if (installed_) return;
    QCoreApplication::installTranslator(translator_.get());
    installed_ = true;
    emit installedChanged();
}

void Localization::setLanguage(const QString& code, std::function<void()> done) {
    install();
    const Language& option = findOption(code);
    const QString resolved = QLatin1String(option.code);
    std::map<QString, QString> catalog;
    // English needs no file, since the lookup keys are already the English texts. For other
    // languages a file that does not open or parse leaves the map empty, and English shows.
    if (resolved != QLatin1String("en")) {
        QFile file(QStringLiteral(":/assets/l10n/%1.json").arg(resolved));
        if (file.open(QIODevice::ReadOnly)) {
            const auto doc = QJsonDocument::fromJson(file.readAll());
            const auto object = doc.object();
            // Empty strings are left out so that an untranslated entry falls back to English
            // instead of showing blank.
            for (auto it = object.begin(); it != object.end(); ++it)
                if (it.value().isString() && !it.value().toString().isEmpty())
                    catalog.emplace(it.key(), it.value().toString());
        }
    }
    translator_->catalog = std::move(catalog);
    // Compared before the code is overwritten; both catalog and code are in place before any
    // signal, so slots read the new language.
    const bool changed = resolved != translator_->code;
    translator_->code = resolved;
    QLocale::setDefault(QLocale(resolved));
    emit catalogChanged();
    if (changed) emit codeChanged();
    if (done) done();
}

QString Localization::code() const { return translator_->code; }

bool Localization::rightToLeft() const { return findOption(translator_->code).rightToLeft; }

QVariantList Localization::languages() const {
    QVariantList out;
    for (const auto& l : kLanguages)
        out << QVariantMap{{"code", QLatin1String(l.code)}, {"nativeName", QString::fromUtf8(l.nativeName)}};
    return out;
}

void Localization::choose(const QString& code) {
    // The callback runs inside setLanguage() after the code is resolved, so an unknown choice is
    // stored as "en".
    setLanguage(code, [this] {
        if (store_) store_->write(kStoreKey, this->code().toStdString(), [](bool) {});
    });
}

QString Localization::fill(const QString& text, const QVariantMap& params) const {
    QString out = text;
    // Placeholders without a parameter stay as they are: "{n} of {m}" with only n = 3 gives "3 of
    // {m}".
    for (auto p = params.begin(); p != params.end(); ++p)
        out.replace(QLatin1Char('{') + p.key() + QLatin1Char('}'), p.value().toString());
    return out;
}

} // namespace corvanel::shell
