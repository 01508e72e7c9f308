/*
 * Runs SQL on one SQLite connection, either at once through Execute or row by row through a
 * DeferredQuery. Query only stores the text and parameters; begin() takes the connection's lock
 * and prepares the statement, Step() copies each row into row_, and Finish() gives up both
 * statement and lock. The mutex is recursive, so the thread walking a query can still call the
 * connection, while other threads wait in its locking methods.
 */
#include "config/db/sqlite_connection.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <stdexcept>

namespace sol {

// An inner quote is doubled, as SQL requires: a"b becomes "a""b".
std::string QuoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

bool ContainsIdent(const std::vector<std::string>& names, std::string_view name) {
    // Folds only A to Z; other bytes must match exactly, whatever the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& n : names) {
        if (n.size() != name.size()) continue;
        std::size_t i = 0;
        while (i < n.size() && lower(n[i]) == lower(name[i])) ++i;
        if (i == n.size()) return true;
    }
    return false;
}

void BindParams(SQLite::Statement& statement, const SqlParams& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        const int index = static_cast<int>(i) + 1;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    // Binding without a value stores NULL.
                    statement.bind(index);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    statement.bind(index, static_cast<int64_t>(v));
                } else if constexpr (std::is_same_v<V, double>) {
                    statement.bind(index, v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    statement.bind(index, v);
                } else {
                    statement.bind(index, static_cast<const void*>(v.data()), static_cast<int>(v.size()));
                }
            },
            params[i]);
    }
}

SqlValue TextValue(const std::string& text) { return SqlValue(text); }

void BindText(SQLite::Statement& statement, int index, const std::string& text) {
    statement.bind(index, text);
}

void ReadText(const SQLite::Column& column, std::string& out) {
    // The length comes from getBytes, so text containing zero characters is not cut short.
    out.assign(column.getText(), static_cast<std::size_t>(column.getBytes()));
}

SqlValue ReadCell(const SQLite::Statement& statement, int column) {
    const SQLite::Column c = statement.getColumn(column);
    switch (c.getType()) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(c.getInt64());
        case SQLITE_FLOAT:
            return c.getDouble();
        case SQLITE_TEXT:
            return std::string(c.getText(), static_cast<std::size_t>(c.getBytes()));
        case SQLITE_BLOB:
            // Points into SQLite's own memory, which the next step invalidates; copy the bytes to
            // keep them longer.
            return BlobRef(static_cast<const std::byte*>(c.getBlob()),
                           static_cast<std::size_t>(c.getBytes()));
        default:
            return std::monostate{};
    }
}

DeferredQuery::DeferredQuery(std::shared_ptr<SQLiteConnection> connection, std::string sql, SqlParams params)
    : connection_(std::move(connection)), sql_(std::move(sql)), params_(std::move(params)) {}

// Move a query only before begin(): iterators hold the address of the object they came from and do
// not follow the move.
DeferredQuery::DeferredQuery(DeferredQuery&& o) noexcept
    : connection_(std::move(o.connection_)),
      sql_(std::move(o.sql_)),
      params_(std::move(o.params_)),
      started_(o.started_),
      lock_(std::move(o.lock_)),
      statement_(std::move(o.statement_)),
      columns_(o.columns_),
      row_(std::move(o.row_)) {
    // Makes begin() on the emptied source throw instead of looking like a query without rows.
    o.started_ = true;
}

DeferredQuery::~DeferredQuery() { Finish(); }

DeferredQuery::iterator DeferredQuery::begin() {
    if (started_) throw std::logic_error("a deferred query can be walked only once");
    // Set before anything can fail, so a query whose start threw cannot be retried either.
    started_ = true;
    if (!connection_) return iterator();  // no database: no rows
    // A recursive mutex must be unlocked by the thread that locked it, so walk and drop the
    // sequence on one thread.
    lock_ = std::unique_lock(connection_->Mutex());
    try {
        statement_ = std::make_unique<SQLite::Statement>(connection_->Db(), sql_);
        BindParams(*statement_, params_);
        columns_ = statement_->getColumnCount();
    } catch (...) {
        Finish();
        throw;
    }
    return Step() ? iterator(this) : iterator();
}

bool DeferredQuery::Step() {
    if (!statement_) return false;
    bool has = false;
    try {
        has = statement_->executeStep();
    } catch (...) {
        Finish();
        throw;
    }
    if (!has) {
        // Frees the lock as soon as the rows run out, even if the query object lives on.
        Finish();
        return false;
    }
    row_.clear();
    row_.reserve(static_cast<std::size_t>(columns_));
    for (int i = 0; i < columns_; ++i) row_.push_back(ReadCell(*statement_, i));
    return true;
}

void DeferredQuery::Finish() {
    // The statement goes first, because finalizing it still uses the database that the lock
    // protects.
    statement_.reset();
    if (lock_.owns_lock()) lock_.unlock();
}

std::shared_ptr<SQLiteConnection> SQLiteConnection::Open(const std::string& path) {
    return std::make_shared<SQLiteConnection>(path);
}

SQLiteConnection::SQLiteConnection(const std::string& path)
    : path_(path), db_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {}

int SQLiteConnection::Execute(std::string_view sql, const SqlParams& params) {
    std::lock_guard lock(mutex_);
    SQLite::Statement statement(db_, std::string(sql));
    BindParams(statement, params);
    // exec() is for statements without result rows; SQLiteCpp throws if one comes back, so a
    // SELECT belongs in Query.
    return statement.exec();
}

DeferredQuery SQLiteConnection::Query(std::string sql, SqlParams params) {
    // The query shares ownership, so the database stays open while it exists. shared_from_this
    // needs an object held by a shared_ptr, as Open creates it; otherwise it throws
    // std::bad_weak_ptr.
    return DeferredQuery(shared_from_this(), std::move(sql), std::move(params));
}

bool SQLiteConnection::TableExists(std::string_view table) {
    std::lock_guard lock(mutex_);
    // This comparison is case-sensitive, unlike ContainsIdent: "Cards" does not find a table
    // created as "cards".
    SQLite::Statement statement(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    statement.bind(1, std::string(table));
    return statement.executeStep();
}

std::vector<std::string> SQLiteConnection::ColumnNames(std::string_view table) {
    std::lock_guard lock(mutex_);
    // table_info takes the name as a bound value, so it is never spliced into the statement.
    SQLite::Statement statement(db_, "SELECT name FROM pragma_table_info(?)");
    statement.bind(1, std::string(table));
    std::vector<std::string> names;
    while (statement.executeStep()) names.push_back(statement.getColumn(0).getString());
    return names;
}

void SQLiteConnection::RunInTransaction(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(db_);  // rolls back in its destructor unless committed
    // The work may call Execute on this connection, but not RunInTransaction again, because SQLite
    // refuses a BEGIN inside an open transaction.
    work();
    transaction.commit();
}

}  // namespace sol
