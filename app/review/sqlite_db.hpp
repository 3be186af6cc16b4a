// A thin owner of a SQLite connection and its statements, turning failures into exceptions.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace corvanel::review::sql {

// A SQLite failure; code() is SQLite's primary result code (SQLITE_NOTADB, SQLITE_BUSY, ...).
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, int64_t value);
    // One step: true while a row is available.
    bool step();
    void reset();
    std::string_view text(int column) const;
    int64_t integer(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// How a file is opened: read-write (created when missing), or only read. `immutable` reads a file
// no process can be changing (in a folder the reader cannot write): SQLite then creates no lock,
// journal or shared-memory files beside it.
enum class OpenMode { readWrite, create, readOnly, immutable };

class Database {
public:
    // Opens an existing file read-write, or creates it when `create` is true.
    Database(const std::string& path, bool create) : Database(path, create ? OpenMode::create : OpenMode::readWrite) {}
    Database(const std::string& path, OpenMode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql);
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace corvanel::review::sql
