#pragma once
// The one query that picks stored hands by difficulty, behind a small source interface so the
// configuration database, a fixture table or a test fake can answer it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/deal/hand_record.h"

namespace SQLite {
class Database;
}

namespace sol {

class EmptyHandsSource;

class IHandsSource {
public:
    using Default = EmptyHandsSource;  // until a later module registers one (Services)
    virtual ~IHandsSource() = default;
    // Up to `limit` hands with min <= difficulty <= max whose id is not excluded, in random order.
    virtual std::vector<HandRecord> QueryHands(int32_t min, int32_t max,
                                               const std::vector<int32_t>& excludedIds, int32_t limit) = 0;
};

// No hands table: every query yields nothing (the strategies then deal the built-in hand).
class EmptyHandsSource : public IHandsSource {
public:
    std::vector<HandRecord> QueryHands(int32_t, int32_t, const std::vector<int32_t>&, int32_t) override {
        return {};
    }
};

// The hands table of a SQLite database. Every value is a bound parameter; the table name must be
// a plain identifier. The database must outlive the source.
class SqliteHandsSource : public IHandsSource {
public:
    explicit SqliteHandsSource(SQLite::Database& db, std::string tableName = "HandsModel");
    std::vector<HandRecord> QueryHands(int32_t min, int32_t max, const std::vector<int32_t>& excludedIds,
                                       int32_t limit) override;

    // The statement text for a number of excluded ids (placeholders only).
    static std::string BuildSql(std::string_view tableName, size_t excludedCount);
    static bool IsPlainIdentifier(std::string_view name);

private:
    SQLite::Database& db_;
    std::string tableName_;
};

class HandsQuery {
public:
    // Asks the registered source (CoreServices::Hands).
    static std::vector<HandRecord> QueryHands(int32_t min, int32_t max,
                                              const std::vector<int32_t>& excludedIds, int32_t limit);
    // "a-b" or "a": the lower or upper bound; anything else logs a fatal line and gives 1.
    static int32_t ParseRangeBound(std::string_view range, bool lower);
};

}  // namespace sol
