#include "review/decision_store.hpp"

#include "fileio/utf8_path.hpp"
#include "review/sqlite_db.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <optional>

namespace corvanel::review {
namespace {

// Marks the file as ours ("CRVR"), so another program's database is never migrated into one.
constexpr int64_t kApplicationId = 0x43525652;

// Migration i brings a file from schema version i to i + 1. Append only; never edit a released step.
constexpr const char* kMigrations[] = {
    // 0 -> 1: current decisions and their history.
    "CREATE TABLE decision ("
    "  vendor TEXT NOT NULL, kind TEXT NOT NULL, subject TEXT NOT NULL, fingerprint INTEGER NOT NULL,"
    "  status INTEGER NOT NULL, note TEXT NOT NULL, user TEXT NOT NULL, time_ms INTEGER NOT NULL,"
    "  PRIMARY KEY (vendor, kind, subject)) WITHOUT ROWID;"
    "CREATE TABLE history ("
    "  id INTEGER PRIMARY KEY, vendor TEXT NOT NULL, kind TEXT NOT NULL, subject TEXT NOT NULL,"
    "  fingerprint INTEGER NOT NULL, status INTEGER NOT NULL, note TEXT NOT NULL, user TEXT NOT NULL,"
    "  time_ms INTEGER NOT NULL);",
};
static_assert(std::size(kMigrations) == DecisionStore::kSchemaVersion);

std::string unusable(const std::string& path, const std::string& why) {
    return "The review file " + path + " " + why + " Reviews are off; the file was left as it is.";
}

int64_t pragma(sql::Database& db, const char* name) {
    sql::Statement s(db.handle(), std::string("PRAGMA ") + name);
    return s.step() ? s.integer(0) : 0;
}

Decision decisionFrom(const sql::Statement& s) {
    Decision d;
    d.key = {std::string(s.text(0)), std::string(s.text(1)), std::string(s.text(2))};
    d.fingerprint = static_cast<uint64_t>(s.integer(3));
    const int64_t status = s.integer(4);
    d.status = status == 1 ? Status::confirmed : status == 2 ? Status::notAnIssue : Status::open;
    d.note = s.text(5);
    d.user = s.text(6);
    d.timeMs = s.integer(7);
    return d;
}

} // namespace

struct DecisionStore::Impl {
    std::string path;
    std::optional<sql::Database> db;
    bool empty = false;  // read only: a file with no tables yet holds no decisions
    bool readOnly = false;
};

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(fileio::pathOf(path), ec);
}

// What an SQLite failure to open the file means to the user.
StoreError openFailure(const std::string& path, const sql::Error& e) {
    if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
        return StoreError(unusable(path, "is damaged or not a review file."));
    return StoreError(unusable(path, std::string("cannot be opened (") + e.what() + ")."));
}

} // namespace

DecisionStore::DecisionStore(const std::string& path, ReadOnly) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->readOnly = true;
    if (!exists(path)) throw StoreError("The review file " + path + " does not exist.");
    try {
        openReadOnly();
    } catch (const sql::Error& e) {
        impl_->db.reset();
        throw openFailure(path, e);
    } catch (const StoreError&) {
        impl_->db.reset();
        throw;
    }
}

void DecisionStore::openReadOnly() {
    const std::string& path = impl_->path;
    // Without a write-ahead log beside it no other connection is open and the file on disk is all
    // there is: read as immutable, SQLite creates no files beside it (a read-only connection would
    // create the log and its shared memory and, unlike a writer, leave them behind, owned by this
    // user). Where a log is present its content counts, so SQLite's read-only open uses it.
    const bool immutable = !exists(path + "-wal");
    impl_->db.emplace(path, immutable ? sql::OpenMode::immutable : sql::OpenMode::readOnly);
    sql::Database& db = *impl_->db;
    sql::Statement header(db.handle(),
                          "SELECT (SELECT user_version FROM pragma_user_version),"
                          " (SELECT application_id FROM pragma_application_id),"
                          " (SELECT count(*) FROM sqlite_master)");
    int64_t version = 0, application = 0, tables = 0;
    if (header.step()) {
        version = header.integer(0);
        application = header.integer(1);
        tables = header.integer(2);
    }
    if (version > kSchemaVersion) throw StoreError(unusable(path, "was written by a newer version of Corvanel."));
    if (version == 0 && application == 0 && tables == 0) {
        impl_->empty = true;
        return;
    }
    if (application != kApplicationId || version != kSchemaVersion) throw StoreError(unusable(path, "is not a Corvanel review file."));
}

DecisionStore::DecisionStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path where = fileio::pathOf(path);
    const bool exists = fs::exists(where, ec);
    if (!exists && where.has_parent_path()) fs::create_directories(where.parent_path(), ec);
    // Two programs opening a new file at once race for its creation (changing the journal mode needs
    // the file to itself and is not retried by SQLite's busy wait): such a race is retried.
    for (int attempt = 0;; ++attempt) {
        try {
            open(exists);
            return;
        } catch (const sql::Error& e) {
            impl_->db.reset();
            const bool busy = e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
            if (busy && attempt < 100) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            throw openFailure(path, e);
        } catch (const StoreError&) {
            impl_->db.reset();
            throw;
        }
    }
}

void DecisionStore::open(bool exists) {
    const std::string& path = impl_->path;
    impl_->db.emplace(path, !exists);
    sql::Database& db = *impl_->db;
    // Reading the header is where a damaged or foreign file shows (SQLITE_NOTADB). One statement, so
    // the three values come from one snapshot even while another program is creating the file.
    int64_t version = 0, application = 0, tables = 0;
    {
        sql::Statement header(db.handle(),
                              "SELECT (SELECT user_version FROM pragma_user_version),"
                              " (SELECT application_id FROM pragma_application_id),"
                              " (SELECT count(*) FROM sqlite_master)");
        if (header.step()) {
            version = header.integer(0);
            application = header.integer(1);
            tables = header.integer(2);
        }
    }
    if (version > kSchemaVersion) throw StoreError(unusable(path, "was written by a newer version of Corvanel."));
    if (application != kApplicationId && (application != 0 || version != 0 || tables > 0))
        throw StoreError(unusable(path, "is not a Corvanel review file."));
    // Readers never wait for a writer, and a killed writer leaves the last commit intact. The mode is
    // kept in the file: set once.
    const bool wal = [&] {
        sql::Statement mode(db.handle(), "PRAGMA journal_mode");
        return mode.step() && mode.text(0) == "wal";
    }();
    if (!wal) db.exec("PRAGMA journal_mode = WAL");
    if (version < kSchemaVersion) {
        sql::Transaction t(db);
        // Another instance may have migrated the file meanwhile: read the version again under the lock.
        for (int64_t v = pragma(db, "user_version"); v < kSchemaVersion; ++v) db.exec(kMigrations[v]);
        db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
        db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        t.commit();
    }
    db.exec("PRAGMA synchronous = FULL");
    // Reading 200,000 decisions straight from the mapped file instead of through the page cache.
    db.exec("PRAGMA mmap_size = 268435456");
}

DecisionStore::~DecisionStore() = default;

namespace {

// Every row of a decision-shaped query, read in one pass.
std::vector<Decision> selectDecisions(sql::Database& db, const std::string& path, const char* table, const char* order) {
    try {
        std::vector<Decision> out;
        sql::Statement count(db.handle(), std::string("SELECT count(*) FROM ") + table);
        if (count.step()) out.reserve(static_cast<size_t>(count.integer(0)));
        sql::Statement s(db.handle(), std::string("SELECT vendor, kind, subject, fingerprint, status, note, user, time_ms FROM ") +
                                          table + order);
        while (s.step()) out.push_back(decisionFrom(s));
        return out;
    } catch (const sql::Error& e) {
        throw StoreError("Could not read the review file " + path + ": " + e.what());
    }
}

} // namespace

std::vector<Decision> DecisionStore::decisions() const {
    if (impl_->empty) return {};
    return selectDecisions(*impl_->db, impl_->path, "decision", "");
}

std::vector<Decision> DecisionStore::history() const {
    if (impl_->empty) return {};
    return selectDecisions(*impl_->db, impl_->path, "history", " ORDER BY id");
}

void DecisionStore::record(const std::vector<Decision>& decisions) {
    if (impl_->readOnly) throw StoreError("The review file " + impl_->path + " was opened for reading only.");
    try {
        sql::Database& db = *impl_->db;
        sql::Transaction t(db);
        sql::Statement current(db.handle(),
                               "INSERT OR REPLACE INTO decision (vendor, kind, subject, fingerprint, status, note, user,"
                               " time_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        sql::Statement past(db.handle(),
                            "INSERT INTO history (vendor, kind, subject, fingerprint, status, note, user, time_ms)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (const Decision& d : decisions) {
            for (sql::Statement* s : {&current, &past}) {
                s->bind(1, d.key.vendor).bind(2, d.key.kind).bind(3, d.key.subject).bind(4, static_cast<int64_t>(d.fingerprint));
                s->bind(5, static_cast<int64_t>(d.status)).bind(6, d.note).bind(7, d.user).bind(8, d.timeMs);
                s->step();
                s->reset();
            }
        }
        t.commit();
    } catch (const sql::Error& e) {
        throw StoreError("Could not save the review decision in " + impl_->path + ": " + e.what());
    }
}

std::vector<Decision> DecisionStore::history(const IssueKey& key) const {
    try {
        std::vector<Decision> out;
        sql::Statement s(impl_->db->handle(),
                         "SELECT vendor, kind, subject, fingerprint, status, note, user, time_ms FROM history"
                         " WHERE vendor = ?1 AND kind = ?2 AND subject = ?3 ORDER BY id");
        s.bind(1, key.vendor).bind(2, key.kind).bind(3, key.subject);
        while (s.step()) out.push_back(decisionFrom(s));
        return out;
    } catch (const sql::Error& e) {
        throw StoreError("Could not read the review file " + impl_->path + ": " + e.what());
    }
}

void DecisionStore::restore(const std::vector<Decision>& previous, const std::vector<IssueKey>& cleared,
                            const std::string& user, int64_t timeMs) {
    try {
        sql::Database& db = *impl_->db;
        sql::Transaction t(db);
        sql::Statement current(db.handle(),
                               "INSERT OR REPLACE INTO decision (vendor, kind, subject, fingerprint, status, note, user,"
                               " time_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        sql::Statement drop(db.handle(), "DELETE FROM decision WHERE vendor = ?1 AND kind = ?2 AND subject = ?3");
        sql::Statement past(db.handle(),
                            "INSERT INTO history (vendor, kind, subject, fingerprint, status, note, user, time_ms)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        const auto bindKey = [](sql::Statement& s, const IssueKey& k) { s.bind(1, k.vendor).bind(2, k.kind).bind(3, k.subject); };
        for (const Decision& d : previous) {
            bindKey(current, d.key);
            current.bind(4, static_cast<int64_t>(d.fingerprint)).bind(5, static_cast<int64_t>(d.status)).bind(6, d.note);
            current.bind(7, d.user).bind(8, d.timeMs);
            current.step();
            current.reset();
            bindKey(past, d.key);
            past.bind(4, static_cast<int64_t>(d.fingerprint)).bind(5, static_cast<int64_t>(d.status)).bind(6, d.note);
            past.bind(7, user).bind(8, timeMs);
            past.step();
            past.reset();
        }
        for (const IssueKey& k : cleared) {
            bindKey(drop, k);
            drop.step();
            drop.reset();
            bindKey(past, k);
            past.bind(4, int64_t{0}).bind(5, static_cast<int64_t>(Status::open)).bind(6, std::string_view("")).bind(7, user).bind(8, timeMs);
            past.step();
            past.reset();
        }
        t.commit();
    } catch (const sql::Error& e) {
        throw StoreError("Could not undo the review decision in " + impl_->path + ": " + e.what());
    }
}

int64_t DecisionStore::changeCounter() const {
    try {
        return pragma(*impl_->db, "data_version");
    } catch (const sql::Error&) {
        return -1;  // unreadable: treated as changed, and decisions() says why
    }
}

} // namespace corvanel::review
