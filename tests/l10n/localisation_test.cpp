/*
 * Tests Localisation against in-memory assets and an in-memory key-value store. The fixture sets
 * the asset source and registers a listener but opens no store, so a test that expects a stored
 * choice calls openStore first. A change of language runs from setLanguage, chooseLanguage or
 * restoreLanguage through the catalog read to the notification, and the fakes can delay or fail
 * steps on that path. Tests that need an untouched starting state build their own Localisation.
 */
#include "l10n/localisation.hpp"

#include <gtest/gtest.h>

#include <map>

namespace corvanel::l10n {
namespace {

// Asset files in memory. With `deferred` set, reads wait until complete() is called.
class FakeAssets : public AssetSource {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
    bool deferred = false;

    void readText(const std::string& path, ReadDone done) override {
        // Counted when asked, not when answered, so a read still pending counts too.
        ++reads[path];
        // The file is looked up when the answer runs. Path and callback are held by value because
        // a deferred answer runs after readText has returned.
        auto answer = [this, path, done = std::move(done)] {
            auto f = files.find(path);
            done(f == files.end() ? std::nullopt : std::optional<std::string>(f->second));
        };
        if (deferred) {
            pending.emplace_back(path, std::move(answer));
        } else {
            answer();
        }
    }
    // Answers the pending read of `path`.
    void complete(const std::string& path) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->first != path) continue;
            // Taken out of the list before it runs: the callback could ask for another file, and
            // the append to `pending` could invalidate `it`.
            auto answer = std::move(it->second);
            pending.erase(it);
            return answer();
        }
        // FAIL leaves only this function, so the calling test carries on and its later
        // expectations are still checked.
        FAIL() << "no pending read of " << path;
    }

private:
    // In the order asked; of two reads of the same path, complete() answers the older.
    std::vector<std::pair<std::string, std::function<void()>>> pending;
};

// A store that answers before read or write returns, with switches for failing or staying silent.
class FakeStore : public KeyValueStore {
public:
    std::map<std::string, std::string> values;
    bool failReads = false;
    bool failWrites = false;
    bool neverAnswer = false;  // a locked keyring waiting for a password that never comes
    int writes = 0;

    void read(const std::string& key, ReadDone done) override {
        auto v = values.find(key);
        // A failed read and a missing key both answer nullopt, so the caller cannot tell them
        // apart.
        done(failReads || v == values.end() ? std::nullopt : std::optional<std::string>(v->second));
    }
    void write(const std::string& key, const std::string& value, WriteDone done) override {
        // Counted ahead of the switches, so failed and unanswered attempts show up as well.
        ++writes;
        if (neverAnswer) return;
        if (!failWrites) values[key] = value;
        done(!failWrites);
    }
};

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entries cover a plain hit, a key reached by replacing a number with {n}, and an
        // empty translation, which must show as English.
        assets->files["assets/l10n/de.json"] = R"({"Findings": "Befunde", "{n} vendors share one tax ID":
            "{n} Lieferanten mit derselben Steuernummer", "Search rows": ""})";
        assets->files["assets/l10n/fr.json"] = R"({"Findings": "Constats"})";
        assets->files["assets/l10n/ar.json"] = R"({"Findings": "النتائج"})";
        l.setAssetSource(assets);
        // Translating inside the callback records which catalog is active at that moment; a
        // notification sent too early would record "Findings" instead of "Befunde".
        l.listen([this](const std::string& code) {
            notified.push_back(code);
            seenWhenNotified.push_back(l.translate("Findings"));
        });
    }

    // Calls an asynchronous operation and reports whether its completion ran.
    template <class F>
    bool completes(F&& start) {
        // The completion writes to this local, so it must run before `start` returns or not at
        // all. Tests with deferred reads therefore keep flags of their own.
        bool done = false;
        start([&done] { done = true; });
        return done;
    }

    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    Localisation l;
    std::vector<std::string> notified;
    std::vector<std::string> seenWhenNotified;
};

TEST_F(LocalisationTest, StartsInEnglishAndOnlyFillsParameters) {
    EXPECT_EQ(l.currentLanguage(), "en");
    // False before any language is applied, although English texts already work.
    EXPECT_FALSE(l.installed());
    EXPECT_EQ(l.translate("Findings"), "Findings");
    EXPECT_EQ(l.translate("Version {v}", {{"v", "1.0.4"}}), "Version 1.0.4");
}

TEST_F(LocalisationTest, SwitchingLoadsTheCatalogBeforeNotifying) {
    ASSERT_TRUE(completes([&](auto done) { l.setLanguage("de", done); }));
    EXPECT_TRUE(l.installed());
    EXPECT_EQ(l.currentLanguage(), "de");
    EXPECT_EQ(l.translate("Findings"), "Befunde");
    // The 3 is replaced to reach the key "{n} vendors share one tax ID", then put back into the
    // German text.
    EXPECT_EQ(l.translate("3 vendors share one tax ID"), "3 Lieferanten mit derselben Steuernummer");
    EXPECT_EQ(l.translate("Search rows"), "Search rows");  // empty translation: English
    EXPECT_EQ(l.translate("Not in the catalog"), "Not in the catalog");
    EXPECT_EQ(notified, std::vector<std::string>{"de"});
    EXPECT_EQ(seenWhenNotified, std::vector<std::string>{"Befunde"});

    l.setLanguage("ar");
    EXPECT_TRUE(l.currentOption().rightToLeft);
    EXPECT_EQ(l.translate("Findings"), "النتائج");

    l.setLanguage("en");
    EXPECT_FALSE(l.currentOption().rightToLeft);
    EXPECT_EQ(l.translate("Findings"), "Findings");
    EXPECT_EQ(l.translate("3 vendors share one tax ID"), "3 vendors share one tax ID");
    EXPECT_EQ(notified, (std::vector<std::string>{"de", "ar", "en"}));
}

TEST_F(LocalisationTest, SameLanguageAgainNotifiesNobodyAndReadsTheFileOnce) {
    l.setLanguage("de");
    l.setLanguage("fr");
    l.setLanguage("de");
    l.setLanguage("de");
    EXPECT_EQ(notified, (std::vector<std::string>{"de", "fr", "de"}));
    // German is set three times: the first reads the file, the second, after French, uses the
    // catalog already loaded, and the third changes nothing.
    EXPECT_EQ(assets->reads["assets/l10n/de.json"], 1);
    EXPECT_EQ(l.translate("Findings"), "Befunde");
}

TEST_F(LocalisationTest, UnknownCodesResolveToEnglish) {
    for (const char* code : {"xx", "DE", "", "de-DE"}) {
        // French first, so that ending in English is a real change and not just the starting
        // state.
        l.setLanguage("fr");
        l.setLanguage(code);
        EXPECT_EQ(l.currentLanguage(), "en") << code;
        EXPECT_EQ(l.translate("Findings"), "Findings") << code;
    }
}

TEST_F(LocalisationTest, BrokenCatalogsShowEnglishUnderTheChosenCode) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"missing file", std::nullopt},
        {"top level array", R"(["Findings", "Befunde"])"},
        {"not JSON", "Findings = Befunde"},
        {"truncated", R"({"Findings": "Bef)"},
    };
    for (const auto& [what, text] : cases) {
        // A new object and source for each case, so no catalog loaded earlier can hide the broken
        // one. The completion must run even when nothing usable was read.
        Localisation fresh;
        auto source = std::make_shared<FakeAssets>();
        if (text) source->files["assets/l10n/de.json"] = *text;
        fresh.setAssetSource(source);
        EXPECT_TRUE(completes([&](auto done) { fresh.setLanguage("de", done); })) << what;
        EXPECT_EQ(fresh.currentLanguage(), "de") << what;
        EXPECT_EQ(fresh.translate("Findings"), "Findings") << what;
    }
    // Having no asset source ends the same way as having a broken file.
    Localisation withoutAssets;
    withoutAssets.setLanguage("de");
    EXPECT_EQ(withoutAssets.currentLanguage(), "de");
    EXPECT_EQ(withoutAssets.translate("Findings"), "Findings");
}

TEST_F(LocalisationTest, ChoosingStoresTheResolvedCode) {
    EXPECT_TRUE(completes([&](auto done) { l.chooseLanguage("de", done); }));
    EXPECT_EQ(store->writes, 0);  // no store opened yet: nothing written, still applied
    EXPECT_EQ(l.currentLanguage(), "de");

    l.openStore(store);
    l.chooseLanguage("fr");
    EXPECT_EQ(store->values[std::string(kLanguageKey)], "fr");
    l.chooseLanguage("xx");
    EXPECT_EQ(store->values[std::string(kLanguageKey)], "en");
    l.chooseLanguage("en");  // the current language again is stored again
    // The three are fr, xx stored as en, and en. Opening the store did not write the earlier
    // German choice.
    EXPECT_EQ(store->writes, 3);
}

TEST_F(LocalisationTest, AFailingWriteKeepsTheLanguageForThisRun) {
    l.openStore(store);
    store->failWrites = true;
    // The store answers false here, and the completion must run all the same.
    EXPECT_TRUE(completes([&](auto done) { l.chooseLanguage("de", done); }));
    EXPECT_EQ(l.currentLanguage(), "de");
    EXPECT_EQ(l.translate("Findings"), "Befunde");
    EXPECT_TRUE(store->values.empty());
}

TEST_F(LocalisationTest, AStoreThatNeverAnswersDoesNotHoldTheLanguageBack) {
    l.openStore(store);
    store->neverAnswer = true;
    // The fake drops the write's callback, so this would be false if the completion waited for the
    // store.
    EXPECT_TRUE(completes([&](auto done) { l.chooseLanguage("ar", done); }));
    EXPECT_EQ(l.currentLanguage(), "ar");
    EXPECT_EQ(store->writes, 1);  // asked in the background all the same
}

TEST_F(LocalisationTest, TheLaterChoiceWins) {
    l.openStore(store);
    assets->deferred = true;
    // Answers in reverse order: the earlier choice's late catalog must not replace the later one.
    bool firstDone = false, secondDone = false;
    // Both reads are now pending. French is answered first and applied; the German answer then
    // only runs its completion and leaves language, listeners and store alone.
    l.chooseLanguage("de", [&] { firstDone = true; });
    l.chooseLanguage("fr", [&] { secondDone = true; });
    assets->complete("assets/l10n/fr.json");
    assets->complete("assets/l10n/de.json");
    EXPECT_TRUE(firstDone && secondDone);
    EXPECT_EQ(l.currentLanguage(), "fr");
    EXPECT_EQ(l.translate("Findings"), "Constats");
    EXPECT_EQ(store->values[std::string(kLanguageKey)], "fr");
    // Writing at the moment of each call would have made two writes; the overtaken German choice
    // is not stored.
    EXPECT_EQ(store->writes, 1);

    // English applies at once; a catalog still loading for an earlier choice is then dropped.
    l.chooseLanguage("ar");
    l.chooseLanguage("en");
    assets->complete("assets/l10n/ar.json");
    EXPECT_EQ(l.currentLanguage(), "en");
    EXPECT_EQ(l.translate("Findings"), "Findings");
    EXPECT_EQ(store->values[std::string(kLanguageKey)], "en");
    // Neither overtaken choice, de nor ar, reached the listener.
    EXPECT_EQ(notified, (std::vector<std::string>{"fr", "en"}));
}

TEST_F(LocalisationTest, RestoreUsesTheStoredLanguageElseTheSystemOne) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool failRead;
        std::vector<std::string> system;
        const char* expected;
    };
    // Dutch is not offered, so the second row moves on to fr-CA and drops the region. A stored
    // code that is not offered resolves to English and does not fall through to the system's
    // French.
    const Case cases[] = {
        {"stored wins over the system", "de", false, {"fr-FR"}, "de"},
        {"nothing stored", std::nullopt, false, {"nl-NL", "fr-CA"}, "fr"},
        {"failed read counts as nothing", "de", true, {"fr-FR"}, "fr"},
        {"stored code not offered", "xx", false, {"fr-FR"}, "en"},
        {"no locales", std::nullopt, false, {}, "en"},
    };
    for (const auto& c : cases) {
        Localisation fresh;
        fresh.setAssetSource(assets);
        auto kv = std::make_shared<FakeStore>();
        if (c.stored) kv->values[std::string(kLanguageKey)] = *c.stored;
        kv->failReads = c.failRead;
        fresh.openStore(kv);
        EXPECT_TRUE(completes([&](auto done) { fresh.restoreLanguage(c.system, done); })) << c.what;
        // Holds for the rows ending in English too: restoring counts as applying a language.
        EXPECT_TRUE(fresh.installed()) << c.what;
        EXPECT_EQ(fresh.currentLanguage(), c.expected) << c.what;
        EXPECT_EQ(kv->writes, 0) << c.what;  // start-up never stores
        // Without a stored value there is nothing to dereference. The "xx" row shows that an
        // unusable code is left in the store as it was.
        if (c.stored && !c.failRead) {
            EXPECT_EQ(kv->values[std::string(kLanguageKey)], *c.stored) << c.what;
        }
    }
    // With neither store nor assets, the system locale still decides the code.
    Localisation noStore;
    noStore.restoreLanguage({"pt-BR"});
    EXPECT_EQ(noStore.currentLanguage(), "pt");
}

TEST_F(LocalisationTest, PendingReadsOutliveTheirLocalisation) {
    assets->deferred = true;
    bool done = false;
    {
        Localisation shortLived;
        shortLived.setAssetSource(assets);
        // The flag lives outside the block because the completion runs after `shortLived` is
        // destroyed. The shared assets keep the read alive, and its answer must not touch the
        // destroyed object.
        shortLived.setLanguage("de", [&] { done = true; });
    }
    assets->complete("assets/l10n/de.json");
    EXPECT_TRUE(done);
}

TEST_F(LocalisationTest, ListenersCanBeRemoved) {
    int calls = 0;
    const auto id = l.listen([&](const std::string&) { ++calls; });
    l.setLanguage("de");
    l.unlisten(id);
    l.setLanguage("fr");
    EXPECT_EQ(calls, 1);
    // The fixture's own listener still hears both changes; only the removed one stops after
    // German.
    EXPECT_EQ(notified.size(), 2u);
}

} // namespace
} // namespace corvanel::l10n
