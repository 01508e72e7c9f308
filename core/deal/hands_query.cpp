/*
 * Reads stored hands of a wanted difficulty from a SQLite table, and parses the text ranges that
 * express such difficulties. The static query entry forwards to whichever source is registered in
 * CoreServices; the SQLite source checks its table name, builds a statement of placeholders, binds
 * the values in placeholder order and turns rows into hand records. Failures are logged and come
 * back as an empty list, so callers see no exception from the SQL work.
 */
#include "core/deal/hands_query.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {

SqliteHandsSource::SqliteHandsSource(SQLite::Database& db, std::string tableName)
    : db_(db), tableName_(std::move(tableName)) {}

// A table name cannot be a bound parameter and is spliced into the SQL text, so it is limited to 1
// to 64 ASCII letters, digits and underscores with no leading digit. "HandsModel" passes; "2hands"
// and "a-b" fail.
bool SqliteHandsSource::IsPlainIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return !(name.front() >= '0' && name.front() <= '9');
}

std::string SqliteHandsSource::BuildSql(std::string_view tableName, size_t excludedCount) {
    std::string sql = "select handID, difficult, handInfo from \"" + std::string(tableName) +
                      "\" where difficult >= ? and difficult <= ?";
    // An exclusion count of 0 leaves the clause out; 2 gives "(?, ?)". The placeholder order is
    // min, max, the excluded ids, then limit, and callers have to bind in that order.
    if (excludedCount > 0) {
        sql += " and handID not in (";
        for (size_t i = 0; i < excludedCount; ++i) sql += i ? ", ?" : "?";
        sql += ")";
    }
    sql += " order by random() limit ?";
    return sql;
}

std::vector<HandRecord> SqliteHandsSource::QueryHands(int32_t min, int32_t max,
                                                      const std::vector<int32_t>& excludedIds,
                                                      int32_t limit) {
    std::vector<HandRecord> hands;
    if (!IsPlainIdentifier(tableName_)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hands query: bad table name {0}", tableName_);
        return hands;
    }
    try {
        SQLite::Statement query(db_, BuildSql(tableName_, excludedIds.size()));
        // SQLite parameters are numbered from 1. With two excluded ids, min is 1, max 2, the ids 3
        // and 4, and limit 5.
        int index = 1;
        query.bind(index++, min);
        query.bind(index++, max);
        for (int32_t id : excludedIds) query.bind(index++, id);
        query.bind(index++, limit);
        while (query.executeStep()) {
            if (query.getColumnCount() < 3) {
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "wrong Hand column numbers");
                return {};
            }
            auto hand = HandRecord::FromText(query.getColumn(0).getInt(), query.getColumn(1).getInt(),
                                             query.getColumn(2).getString());
            // A row whose text gives no hand is dropped, so the result can be shorter than the
            // limit even when enough rows matched.
            if (hand) hands.push_back(std::move(*hand));
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hands query failed: {0}",
                        std::string(e.what()));
        // Hands gathered before the exception are discarded too; a caller gets a complete result
        // or none.
        return {};
    }
    return hands;
}

std::vector<HandRecord> HandsQuery::QueryHands(int32_t min, int32_t max,
                                               const std::vector<int32_t>& excludedIds, int32_t limit) {
    return CoreServices::Hands().QueryHands(min, max, excludedIds, limit);
}

// Splits at each dash, so "3-5" gives 3 as lower and 5 as upper bound, while "1-2-3" has three
// parts and takes the error path. The bounds are not reordered: the lower bound of "5-3" is 5.
int32_t HandsQuery::ParseRangeBound(std::string_view range, bool lower) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dash = range.find('-', start);
        parts.push_back(
            range.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    if (parts.size() != 1 && parts.size() != 2) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "数据解析错误: " + std::string(range));
        return 1;
    }
    const auto a = ParseInt32(parts[0]);
    // A single number serves as both bounds: "7" gives 7 either way.
    const auto b = parts.size() == 2 ? ParseInt32(parts[1]) : a;
    if (!a || !b) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "数据解析错误: " + std::string(range));
        return 1;
    }
    return lower ? *a : *b;
}

}  // namespace sol
