/*
 * Builds and runs the SQL for a row type from the field list in its schema, so the same list
 * decides the columns, the bound values and the way rows are read back. Statements are matched to
 * fields by position: the SQL builders, Bind and ReadRow all walk Schema().fields in the same
 * order. There is no state of its own; each call works on the connection passed in and takes its
 * recursive lock wherever several steps belong together. A table has to exist before rows are
 * written or read, which is what CreateTable and AddMissingColumns prepare.
 */
#pragma once

// The object mapper: a row type's RecordSchema gives its table (create, drop), insert,
// insert-or-replace, query by key and list. Statements are prepared and every value is bound.
// Errors raise SQLite::Exception; callers that must not fail catch at their boundary.

#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/db/sqlite_connection.h"
#include "foundation/csv/record_schema.h"

namespace sol {

template <class T>
class TableMapping {
public:
    static const RecordSchema<T>& Schema() { return T::Schema(); }
    static const std::string& TableName() { return Schema().tableName; }

    // An auto-increment key Id and a text field Name in table T give: CREATE TABLE IF NOT EXISTS
    // "T" ("Id" integer PRIMARY KEY AUTOINCREMENT NOT NULL, "Name" varchar).
    static std::string CreateTableSql() {
        const auto& s = Schema();
        std::string sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdent(s.tableName) + " (";
        bool first = true;
        for (const auto& f : s.fields) {
            if (!first) sql += ", ";
            first = false;
            sql += QuoteIdent(f.column) + " " + SqlType(f.Kind());
            if (f.Has(kPrimaryKey)) sql += " PRIMARY KEY";
            // SQLite accepts AUTOINCREMENT only right after PRIMARY KEY on an integer column, so
            // the flag needs kPrimaryKey on the same field.
            if (f.Has(kAutoIncrement)) sql += " AUTOINCREMENT";
            if (f.Has(kPrimaryKey)) sql += " NOT NULL";
        }
        sql += ")";
        return sql;
    }

    static void CreateTable(SQLiteConnection& c) {
        // Held over all statements, so no other thread using this lock sees the table before its
        // unique indexes exist.
        std::lock_guard lock(c.Mutex());
        c.Execute(CreateTableSql());
        const auto& s = Schema();
        for (const auto& f : s.fields) {
            // A primary key is unique already and needs no second index. For other unique fields,
            // an existing table with duplicate values makes the index creation throw.
            if (!f.Has(kUnique) || f.Has(kPrimaryKey)) continue;
            c.Execute("CREATE UNIQUE INDEX IF NOT EXISTS " + QuoteIdent(s.tableName + "_" + f.column) +
                      " ON " + QuoteIdent(s.tableName) + " (" + QuoteIdent(f.column) + ")");
        }
    }

    // Columns of the row type that the table in the database lacks (names compare without case,
    // as SQLite's do). Empty when the table does not exist.
    static std::vector<const FieldDesc<T>*> MissingColumns(SQLiteConnection& c) {
        const std::vector<std::string> present = c.ColumnNames(TableName());
        std::vector<const FieldDesc<T>*> missing;
        // No columns means no table, so AddMissingColumns then adds nothing and returns true; true
        // does not prove that the table exists.
        if (present.empty()) return missing;
        for (const auto& f : Schema().fields)
            if (!ContainsIdent(present, f.column)) missing.push_back(&f);
        return missing;
    }

    // Adds the missing columns that SQLite can add to a table in place (its values read as the
    // row type's defaults). False when a key or unique column is missing: the table cannot serve
    // the row type then. `added` receives the names of the columns added.
    static bool AddMissingColumns(SQLiteConnection& c, std::vector<std::string>* added = nullptr) {
        std::lock_guard lock(c.Mutex());
        const auto missing = MissingColumns(c);
        // Checks every missing column before the first ALTER, so a false result leaves the table
        // untouched. SQLite cannot add primary key or unique columns this way.
        for (const auto* f : missing)
            if (f->Has(kPrimaryKey) || f->Has(kAutoIncrement) || f->Has(kUnique)) return false;
        for (const auto* f : missing) {
            // Without a default, existing rows hold NULL here, which ReadRow skips. Each ALTER
            // stands alone unless the caller has opened a transaction.
            c.Execute("ALTER TABLE " + QuoteIdent(TableName()) + " ADD COLUMN " + QuoteIdent(f->column) +
                      " " + SqlType(f->Kind()));
            if (added) added->push_back(f->column);
        }
        return true;
    }

    static void DropTable(SQLiteConnection& c) {
        c.Execute("DROP TABLE IF EXISTS " + QuoteIdent(TableName()));
    }

    // Plain insert; an auto-increment key is left to the database and written back into `row`.
    static int Insert(SQLiteConnection& c, T& row) {
        // The last row id belongs to the connection, so the lock must also cover reading it;
        // another thread's insert could otherwise change it first.
        std::lock_guard lock(c.Mutex());
        SQLite::Statement st(c.Db(), InsertSql(false));
        Bind(st, row, false);
        const int changed = st.exec();
        if (const auto* key = AutoKey()) AssignInt(row, *key, c.Db().getLastInsertRowid());
        return changed;
    }

    static int InsertOrReplace(SQLiteConnection& c, const T& row) {
        std::lock_guard lock(c.Mutex());
        SQLite::Statement st(c.Db(), InsertSql(true));
        // The auto-increment key is written as it stands: a row with key 5 replaces row 5, and key
        // 0 is stored as 0 instead of being numbered. A clash in a unique column also removes the
        // older row.
        Bind(st, row, true);
        return st.exec();
    }

    // Inserts or replaces every row in list order with one prepared statement; rows written.
    static int InsertOrReplaceAll(SQLiteConnection& c, const std::vector<T>& rows) {
        // Opens no transaction. If a row throws, the earlier ones stay unless the caller wrapped
        // the call, as KPDBUtil::InsertOrReplaceList does.
        std::lock_guard lock(c.Mutex());
        SQLite::Statement st(c.Db(), InsertSql(true));
        int written = 0;
        for (const auto& row : rows) {
            // SQLite refuses new bindings on a statement that has run until it is reset.
            st.reset();
            st.clearBindings();
            Bind(st, row, true);
            // A replaced row counts as 1, since SQLite does not count the deletion.
            written += st.exec();
        }
        return written;
    }

    // No ORDER BY is given, so callers must not rely on the order of the rows.
    static std::vector<T> List(SQLiteConnection& c) { return Where(c, "", {}); }

    // Rows matching a WHERE clause written with "?" placeholders, e.g. Where(c, "\"Level\" > ?", {3}).
    static std::vector<T> Where(SQLiteConnection& c, std::string_view where, const SqlParams& params) {
        std::lock_guard lock(c.Mutex());
        std::string sql = SelectSql();
        // The clause becomes part of the SQL text, so only fixed text and quoted identifiers
        // belong in it; values go into params.
        if (!where.empty()) sql += " WHERE " + std::string(where);
        SQLite::Statement st(c.Db(), sql);
        BindParams(st, params);
        std::vector<T> out;
        while (st.executeStep()) out.push_back(ReadRow(st));
        return out;
    }

    static std::optional<T> Find(SQLiteConnection& c, const SqlValue& key) {
        const auto* pk = Schema().PrimaryKey();
        if (!pk) return std::nullopt;
        // LIMIT 1 rides along in the clause, which works because Where appends it last.
        auto rows = Where(c, QuoteIdent(pk->column) + " = ? LIMIT 1", {key});
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }

    static int Delete(SQLiteConnection& c, const SqlValue& key) {
        const auto* pk = Schema().PrimaryKey();
        // Without a key nothing is deleted, rather than the whole table.
        if (!pk) return 0;
        return c.Execute(
            "DELETE FROM " + QuoteIdent(TableName()) + " WHERE " + QuoteIdent(pk->column) + " = ?", {key});
    }

    static int DeleteAll(SQLiteConnection& c) { return c.Execute("DELETE FROM " + QuoteIdent(TableName())); }

    // Widens a field to one of the SqlValue types: text stays text, floating point becomes double,
    // and the rest becomes a 64-bit integer.
    static SqlValue ValueOf(const T& row, const FieldDesc<T>& f) {
        return std::visit(
            [&](auto m) -> SqlValue {
                using M = std::remove_cvref_t<decltype(row.*m)>;
                if constexpr (std::is_same_v<M, std::string>) return TextValue(row.*m);
                else if constexpr (std::is_floating_point_v<M>) return static_cast<double>(row.*m);
                else return static_cast<std::int64_t>(row.*m);
            },
            f.member);
    }

    // Converts when the value's type differs from the field's: 2.9 into an integer field gives 2,
    // and 1.5 into a text field is passed on as "1.500000". Text for a numeric field goes through
    // ApplyCell. NULL and blob values leave the field as it was.
    static void AssignValue(T& row, const FieldDesc<T>& f, const SqlValue& v) {
        std::visit(
            [&](auto m) {
                using M = std::remove_cvref_t<decltype(row.*m)>;
                if (const auto* i = std::get_if<std::int64_t>(&v)) {
                    if constexpr (std::is_same_v<M, std::string>)
                        cell::AssignText(row.*m, std::to_string(*i));
                    else row.*m = static_cast<M>(*i);
                } else if (const auto* d = std::get_if<double>(&v)) {
                    if constexpr (std::is_same_v<M, std::string>)
                        cell::AssignText(row.*m, std::to_string(*d));
                    else row.*m = static_cast<M>(*d);
                } else if (const auto* s = std::get_if<std::string>(&v)) {
                    if constexpr (std::is_same_v<M, std::string>) cell::AssignText(row.*m, *s);
                    else ApplyCell(row, f, *s);
                }
            },
            f.member);
    }

private:
    static const char* SqlType(FieldKind k) {
        switch (k) {
            case FieldKind::Float:
            case FieldKind::Double:
                return "float";
            case FieldKind::Text:
                return "varchar";
            default:
                // An auto-increment key depends on this exact type name, because only an "integer"
                // primary key becomes SQLite's row id.
                return "integer";
        }
    }

    static const FieldDesc<T>* AutoKey() {
        for (const auto& f : Schema().fields)
            if (f.Has(kAutoIncrement)) return &f;
        return nullptr;
    }

    // InsertSql and Bind must be given the same flag. With fields Id (auto-increment), A and B,
    // false gives two marks with A at 1 and B at 2; true gives three, with Id at 1. Different
    // flags would shift the values into the wrong columns.
    static bool Included(const FieldDesc<T>& f, bool withAutoKey) {
        return withAutoKey || !f.Has(kAutoIncrement);
    }

    static std::string InsertSql(bool replace) {
        const auto& s = Schema();
        std::string cols, marks;
        for (const auto& f : s.fields) {
            if (!Included(f, replace)) continue;
            if (!cols.empty()) {
                cols += ",";
                marks += ",";
            }
            cols += QuoteIdent(f.column);
            marks += "?";
        }
        return std::string(replace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + QuoteIdent(s.tableName) +
               " (" + cols + ") VALUES (" + marks + ")";
    }

    // Names the columns instead of using *, because ReadRow goes by position and a column added
    // later sits at the end of the table, wherever its field is in the schema.
    static std::string SelectSql() {
        const auto& s = Schema();
        std::string cols;
        for (const auto& f : s.fields) {
            if (!cols.empty()) cols += ",";
            cols += QuoteIdent(f.column);
        }
        return "SELECT " + cols + " FROM " + QuoteIdent(s.tableName);
    }

    static void Bind(SQLite::Statement& st, const T& row, bool withAutoKey) {
        int index = 1;
        for (const auto& f : Schema().fields) {
            if (!Included(f, withAutoKey)) continue;
            std::visit(
                [&](auto m) {
                    using M = std::remove_cvref_t<decltype(row.*m)>;
                    if constexpr (std::is_same_v<M, std::string>) BindText(st, index, row.*m);
                    else if constexpr (std::is_floating_point_v<M>)
                        st.bind(index, static_cast<double>(row.*m));
                    else st.bind(index, static_cast<int64_t>(row.*m));
                },
                f.member);
            // Moves on only for included fields, so a skipped key leaves no gap in the numbering.
            ++index;
        }
    }

    static void AssignInt(T& row, const FieldDesc<T>& f, std::int64_t v) { AssignValue(row, f, SqlValue(v)); }

    static T ReadRow(const SQLite::Statement& st) {
        // Fields start from the row type's own defaults, and a NULL cell keeps them.
        T row{};
        int index = 0;
        for (const auto& f : Schema().fields) {
            // The position advances before the NULL check, so a skipped cell does not shift the
            // fields after it.
            const SQLite::Column c = st.getColumn(index++);
            if (c.isNull()) continue;
            std::visit(
                [&](auto m) {
                    using M = std::remove_cvref_t<decltype(row.*m)>;
                    if constexpr (std::is_same_v<M, std::string>) ReadText(c, row.*m);
                    else if constexpr (std::is_floating_point_v<M>) row.*m = static_cast<M>(c.getDouble());
                    else row.*m = static_cast<M>(c.getInt64());
                },
                f.member);
        }
        return row;
    }
};

}  // namespace sol
