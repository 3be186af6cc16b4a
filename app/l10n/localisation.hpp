// The process's localisation state: current language, its catalog, the installed translator, the
// stored language choice. Everything here runs on the UI thread; asynchronous services report back on
// that thread through callbacks, and no call blocks.
//
// For the desktop: implement the two interfaces below over Qt and hand them over before start-up.
//   - AssetSource: read ":/" + path (the catalogs compiled into a Qt resource under assets/l10n/) with
//     QFile and call `done` with the bytes, or std::nullopt when the file is missing or unreadable.
//     Calling `done` before readText returns is fine.
//   - KeyValueStore: QKeychain::ReadPasswordJob / WritePasswordJob; call `done` from the job's
//     finished signal (nullopt / false on any error, including "entry not found").
// Start-up then reads:
//     auto& l = l10n::localisation();
//     l.setAssetSource(std::make_shared<QtAssetSource>());
//     l.openStore(std::make_shared<KeychainStore>());
//     l.restoreLanguage(systemLocaleTags /* QLocale::system().uiLanguages() as UTF-8 */, [] { showRoot(); });
// and the language menu calls l.chooseLanguage(code). Observe changes with listen(); translate texts
// with l10n::translate(english, params).
#pragma once
#include "l10n/languages.hpp"
#include "l10n/lookup.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::l10n {

// Reads files of the application's asset bundle.
class AssetSource {
public:
    using ReadDone = std::function<void(std::optional<std::string> text)>;
    virtual ~AssetSource() = default;
    // Calls `done` exactly once, on the UI thread, now or later: the file's whole text, or nullopt on any
    // failure. Reports failures through `done`, never by throwing.
    virtual void readText(const std::string& path, ReadDone done) = 0;
};

// The platform's secure key-value store.
class KeyValueStore {
public:
    using ReadDone = std::function<void(std::optional<std::string> value)>;
    using WriteDone = std::function<void(bool ok)>;
    virtual ~KeyValueStore() = default;
    // Each calls `done` exactly once on the UI thread; nullopt / false on any failure, never a throw.
    virtual void read(const std::string& key, ReadDone done) = 0;
    virtual void write(const std::string& key, const std::string& value, WriteDone done) = 0;
};

// The key under which the chosen language code is stored.
inline constexpr std::string_view kLanguageKey = "kq.lang.v1";

class Localisation {
public:
    using Done = std::function<void()>;
    using Listener = std::function<void(const std::string& code)>;
    using ListenerId = std::uint64_t;

    // English, empty catalog, not installed, no asset source, no store.
    Localisation();
    ~Localisation();
    Localisation(const Localisation&) = delete;
    Localisation& operator=(const Localisation&) = delete;

    // Where catalogs are read from. Without one every catalog read fails (English texts are shown).
    void setAssetSource(std::shared_ptr<AssetSource> assets);
    // The opened secure store. Until it is set, chooseLanguage stores nothing.
    void openStore(std::shared_ptr<KeyValueStore> store);

    // Installs the catalog lookup as the translator. Before that, translate only fills in parameters.
    // The header's language button is shown only once this is true.
    void install();
    bool installed() const;

    // The lookup of lookup.hpp over the current catalog (plain parameter filling until installed).
    std::string translate(std::string_view text, const Params& params = {}) const;

    // The current language code, "en" initially; always a code of languageOptions().
    const std::string& currentLanguage() const;
    const LanguageOption& currentOption() const;

    // Listeners are called with the new code after the catalog is in place, only when the code changes.
    ListenerId listen(Listener listener);
    void unlisten(ListenerId id);

    // Installs the lookup, resolves `code` with findOption, loads its catalog (any failure: empty
    // catalog), then makes it current. A later call wins over one whose catalog is still being read:
    // the earlier one then changes nothing. `done` runs when this call has finished either way.
    void setLanguage(std::string_view code, Done done = {});

    // setLanguage; `done` runs once the language is applied, then the resolved code is written under
    // kLanguageKey in the background when a store is open and no later setLanguage has started
    // meanwhile. A failing or unanswered write changes nothing.
    void chooseLanguage(std::string_view code, Done done = {});

    // Start-up: installs the lookup, reads kLanguageKey from the store (no store or a failed read count
    // as nothing stored), falls back to systemLanguage(systemLocaleTags), and applies the language.
    // Never writes the store. `done` runs once the catalog is loaded.
    void restoreLanguage(const std::vector<std::string>& systemLocaleTags, Done done = {});

    struct State;

private:
    std::shared_ptr<State> state_;  // shared with pending callbacks, which do nothing once it is gone
};

// The one localisation of the process (constructed on first use; lives until exit).
Localisation& localisation();

// The shared translation entry point: localisation().translate(text, params).
std::string translate(std::string_view text, const Params& params = {});

} // namespace corvanel::l10n
