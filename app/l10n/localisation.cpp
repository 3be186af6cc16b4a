#include "l10n/localisation.hpp"

#include "l10n/catalog.hpp"
#include "l10n/system_language.hpp"

#include <unordered_map>

namespace corvanel::l10n {

struct Localisation::State {
    bool installed = false;
    std::string current = "en";
    Catalog catalog;
    std::shared_ptr<AssetSource> assets;
    std::shared_ptr<KeyValueStore> store;
    // Catalog texts already read, so choosing a language again does not read its file again.
    std::unordered_map<std::string, std::string> readTexts;
    // Counts setLanguage calls; a pending read applies its catalog only while it is still the latest.
    std::uint64_t generation = 0;
    std::vector<std::pair<ListenerId, Listener>> listeners;
    ListenerId nextListener = 1;
};

namespace {

using State = Localisation::State;
using Done = Localisation::Done;

void finish(const Done& done) {
    if (done) done();
}

// The catalog replaces the old one before the code changes, so listeners already see the new texts.
void apply(State& s, std::string_view code, Catalog catalog) {
    s.catalog = std::move(catalog);
    if (s.current == code) return;
    s.current = std::string(code);
    const auto listeners = s.listeners;  // a listener may unlisten while we notify
    for (const auto& [id, listener] : listeners) listener(s.current);
}

Catalog catalogFrom(const std::optional<std::string>& text) {
    if (!text) return {};
    auto parsed = parseCatalog(*text);
    return parsed ? std::move(*parsed) : Catalog{};
}

void setLanguage(const std::shared_ptr<State>& state, std::string_view requested, Done done) {
    State& s = *state;
    s.installed = true;
    const std::string_view code = findOption(requested).code;
    const std::uint64_t generation = ++s.generation;
    if (code == "en") {
        apply(s, code, {});
        return finish(done);
    }
    std::string path = catalogPath(code);
    if (auto cached = s.readTexts.find(path); cached != s.readTexts.end()) {
        apply(s, code, catalogFrom(cached->second));
        return finish(done);
    }
    if (!s.assets) {
        apply(s, code, {});
        return finish(done);
    }
    std::weak_ptr<State> weak = state;
    s.assets->readText(path, [weak, generation, code, path, done = std::move(done)](std::optional<std::string> text) {
        if (auto s = weak.lock()) {
            if (s->generation == generation) apply(*s, code, catalogFrom(text));
            if (text) s->readTexts.try_emplace(path, std::move(*text));
        }
        finish(done);
    });
}

} // namespace

Localisation::Localisation() : state_(std::make_shared<State>()) {}
Localisation::~Localisation() = default;

void Localisation::setAssetSource(std::shared_ptr<AssetSource> assets) { state_->assets = std::move(assets); }
void Localisation::openStore(std::shared_ptr<KeyValueStore> store) { state_->store = std::move(store); }

void Localisation::install() { state_->installed = true; }
bool Localisation::installed() const { return state_->installed; }

std::string Localisation::translate(std::string_view text, const Params& params) const {
    // Not installed means no catalog lookup at all, which an empty catalog gives exactly.
    return lookup(state_->catalog, text, params);
}

const std::string& Localisation::currentLanguage() const { return state_->current; }
const LanguageOption& Localisation::currentOption() const { return findOption(state_->current); }

Localisation::ListenerId Localisation::listen(Listener listener) {
    const ListenerId id = state_->nextListener++;
    state_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void Localisation::unlisten(ListenerId id) {
    std::erase_if(state_->listeners, [id](const auto& entry) { return entry.first == id; });
}

void Localisation::setLanguage(std::string_view code, Done done) { l10n::setLanguage(state_, code, std::move(done)); }

void Localisation::chooseLanguage(std::string_view code, Done done) {
    const std::uint64_t mine = state_->generation + 1;  // the generation setLanguage is about to take
    std::weak_ptr<State> weak = state_;
    l10n::setLanguage(state_, code, [weak, mine, done = std::move(done)] {
        // The screen follows at once; a store that asks for a password, fails or never answers must
        // not hold it in the old language.
        finish(done);
        auto s = weak.lock();
        if (!s || !s->store || s->generation != mine) return;
        s->store->write(std::string(kLanguageKey), s->current, [](bool) {});
    });
}

void Localisation::restoreLanguage(const std::vector<std::string>& systemLocaleTags, Done done) {
    install();
    if (!state_->store) return l10n::setLanguage(state_, systemLanguage(systemLocaleTags), std::move(done));
    const std::uint64_t before = state_->generation;
    std::weak_ptr<State> weak = state_;
    state_->store->read(std::string(kLanguageKey),
                        [weak, before, systemLocaleTags, done = std::move(done)](std::optional<std::string> stored) {
                            auto s = weak.lock();
                            // A language chosen while the store was being read stands.
                            if (!s || s->generation != before) return finish(done);
                            l10n::setLanguage(s, stored ? *stored : systemLanguage(systemLocaleTags), done);
                        });
}

Localisation& localisation() {
    static Localisation instance;
    return instance;
}

std::string translate(std::string_view text, const Params& params) { return localisation().translate(text, params); }

} // namespace corvanel::l10n
