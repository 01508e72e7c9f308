#pragma once

// A SQLite connection with one lock shared by the object mapper and the raw queries, so a table
// query waits while a raw query is being walked. Every statement binds its values as parameters.

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sol {

// A blob cell of a raw query row: valid only while that row is current.
using BlobRef = std::span<const std::byte>;
// One cell or parameter: no value (NULL), INTEGER, FLOAT, TEXT or BLOB.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, BlobRef>;
using SqlRow = std::vector<SqlValue>;
using SqlParams = std::vector<SqlValue>;

void BindParams(SQLite::Statement& statement, const SqlParams& params);
// Out of line so the mapper's templates do not inline string internals for rows without text.
SqlValue TextValue(const std::string& text);
void BindText(SQLite::Statement& statement, int index, const std::string& text);
void ReadText(const SQLite::Column& column, std::string& out);
SqlValue ReadCell(const SQLite::Statement& statement, int column);

class SQLiteConnection;

// A lazy sequence of rows: nothing runs until the first row is asked for; then the connection's
// lock is held until the rows end or the sequence is dropped. It can be walked once.
class DeferredQuery {
public:
    class iterator {
    public:
        using value_type = SqlRow;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(DeferredQuery* q) : query_(q) {}
        const SqlRow& operator*() const { return query_->row_; }
        const SqlRow* operator->() const { return &query_->row_; }
        iterator& operator++() {
            if (!query_->Step()) query_ = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& o) const { return query_ == o.query_; }

    private:
        DeferredQuery* query_ = nullptr;
    };

    DeferredQuery(std::shared_ptr<SQLiteConnection> connection, std::string sql, SqlParams params);
    DeferredQuery(DeferredQuery&&) noexcept;
    DeferredQuery& operator=(DeferredQuery&&) = delete;
    DeferredQuery(const DeferredQuery&) = delete;
    ~DeferredQuery();

    // Starts the query; throws std::logic_error when it was started before, SQLite::Exception on
    // bad SQL. Without a connection there are no rows.
    iterator begin();
    iterator end() { return iterator(); }

private:
    bool Step();
    void Finish();

    std::shared_ptr<SQLiteConnection> connection_;
    std::string sql_;
    SqlParams params_;
    bool started_ = false;
    std::unique_lock<std::recursive_mutex> lock_;
    std::unique_ptr<SQLite::Statement> statement_;
    int columns_ = 0;
    SqlRow row_;
};

class SQLiteConnection : public std::enable_shared_from_this<SQLiteConnection> {
public:
    // Opens (creating when missing) the database file. Throws SQLite::Exception.
    static std::shared_ptr<SQLiteConnection> Open(const std::string& path);

    explicit SQLiteConnection(const std::string& path);

    const std::string& Path() const { return path_; }
    SQLite::Database& Db() { return db_; }
    std::recursive_mutex& Mutex() { return mutex_; }

    // Runs one statement with bound parameters; the number of rows it changed.
    int Execute(std::string_view sql, const SqlParams& params = {});
    DeferredQuery Query(std::string sql, SqlParams params = {});
    bool TableExists(std::string_view table);
    // The table's column names in order; empty when there is no such table.
    std::vector<std::string> ColumnNames(std::string_view table);

    // Runs `work` inside one transaction: committed when it returns, rolled back when it throws
    // (the exception is passed on).
    void RunInTransaction(const std::function<void()>& work);

private:
    std::string path_;
    SQLite::Database db_;
    std::recursive_mutex mutex_;
};

// Identifier quoting for names that come from row schemas (never from outside input).
std::string QuoteIdent(std::string_view name);
// Whether `names` holds `name`; SQLite compares identifiers without ASCII case.
bool ContainsIdent(const std::vector<std::string>& names, std::string_view name);

}  // namespace sol
