/*
 * Wraps a SQLite connection, its prepared statements and a transaction so that failures in
 * opening, preparing, binding, stepping and running SQL surface as Error. A Statement is bound,
 * then stepped until it returns false, and its columns are read between steps; reset() readies it
 * for another round. Statements must be gone before their Database, because sqlite3_close refuses
 * a connection that still has unfinalized ones. Transaction takes the write lock on construction
 * and rolls back unless commit() succeeded.
 */
#include "review/sqlite_db.hpp"

#include <sqlite3.h>

namespace corvanel::review::sql {
namespace {

[[noreturn]] void fail(sqlite3* db, int code) {
    // The low byte is the primary code: the extended SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
    // SQLITE_BUSY.
    throw Error(code & 0xFF, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view text) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end right after the
    // call. Parameters count from 1.
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::text(int column) const {
    // sqlite3_column_text comes first, so that the byte count is that of the UTF-8 form. The view
    // points into SQLite's memory and ends with the next step(), reset() or destruction; NULL
    // gives an empty view.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

namespace {

// A file URI for the path: every byte but unreserved ones percent-encoded, so that '?', '#' or '%'
// in a file name cannot be read as URI syntax.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            // Two hex digits a byte: '?' is 0x3F, so it becomes "%3F".
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

} // namespace

Database::Database(const std::string& path, OpenMode mode) {
    // Without SQLite's own mutex, two threads must not use one connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
    case OpenMode::readWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::readOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = fileUri(path) + "?immutable=1";
        break;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. A throwing
        // constructor runs no destructor, hence the close here.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(rc & 0xFF, message);
    }
    // Another instance may hold the write lock for a moment: wait for it rather than fail.
    sqlite3_busy_timeout(db_, 10'000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(rc & 0xFF, reason);
    }
}

Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // Calls SQLite directly because Database::exec can throw, which a destructor must not do.
    if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

} // namespace corvanel::review::sql
