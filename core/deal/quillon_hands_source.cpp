/*
 * Answers hand queries from the configuration database by running the SQL text of
 * SqliteHandsSource through the configuration service. Table name check, placeholder order and
 * empty-on-failure behaviour match that class; the difference is that rows arrive as variant
 * cells, which are checked by type before a hand is built.
 */
#include "core/deal/quillon_hands_source.h"

#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// Accepts a number stored either as an integer or as text; a cell of another kind gives none,
// which makes the caller skip the row.
std::optional<int32_t> CellInt(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<int32_t>(*i);
    if (const auto* s = std::get_if<std::string>(&v)) return ParseInt32(*s);
    return std::nullopt;
}

}  // namespace

std::vector<HandRecord> QuillonHandsSource::QueryHands(int32_t min, int32_t max,
                                                       const std::vector<int32_t>& excludedIds,
                                                       int32_t limit) {
    std::vector<HandRecord> hands;
    const std::string table = KPQuillon::GetTableName<HandsModel>();
    if (!SqliteHandsSource::IsPlainIdentifier(table)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hands query: bad table name {0}", table);
        return hands;
    }
    // The order has to follow the placeholders of BuildSql: min, max, excluded ids, limit. One
    // parameter is added per excluded id, matching the count passed to BuildSql.
    SqlParams params{static_cast<std::int64_t>(min), static_cast<std::int64_t>(max)};
    for (int32_t id : excludedIds) params.emplace_back(static_cast<std::int64_t>(id));
    params.emplace_back(static_cast<std::int64_t>(limit));
    try {
        for (const SqlRow& row : KPQuillon::CustomExecuteDeferredQuery(
                 SqliteHandsSource::BuildSql(table, excludedIds.size()), std::move(params))) {
            // Too few columns means the statement or table is wrong as a whole, so the query is
            // given up; a bad cell further down costs just its own row.
            if (row.size() < 3) {
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "wrong Hand column numbers");
                return {};
            }
            const auto id = CellInt(row[0]);
            const auto difficulty = CellInt(row[1]);
            const auto* text = std::get_if<std::string>(&row[2]);
            if (!id || !difficulty || !text) {
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hands query: damaged row skipped");
                continue;
            }
            if (auto hand = HandRecord::FromText(*id, *difficulty, *text)) hands.push_back(std::move(*hand));
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hands query failed: {0}",
                        std::string(e.what()));
        return {};
    }
    return hands;
}

}  // namespace sol
