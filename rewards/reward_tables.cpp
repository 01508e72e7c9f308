/*
 * Looks up configuration rows by id and reads ids out of bar-separated cells. Lookups scan the
 * table's list from the start and give none for an unknown id.
 */
#include "rewards/reward_tables.h"

#include "config/quillon/kp_quillon.h"
#include "foundation/csv/record_schema.h"
#include "rewards/bar_numbers.h"

namespace sol {
namespace {

// Gives a copy of the first row with the id, so the result does not depend on the list staying
// alive.
template <class T>
std::optional<T> ById(const std::vector<T>& rows, int id) {
    for (const T& r : rows)
        if (r.id == id) return r;
    return std::nullopt;
}

std::optional<int> ReadInt(std::string_view piece) {
    int v = 0;
    if (!cell::ParseInt32(piece, v)) return std::nullopt;
    return v;
}

}  // namespace

std::vector<ActivityModel> RewardTables::Activities() { return KPQuillon::GetTableList<ActivityModel>(); }
std::optional<DropModel> RewardTables::Drop(int id) { return ById(KPQuillon::GetTableList<DropModel>(), id); }
std::optional<ItemModel> RewardTables::Item(int id) { return ById(KPQuillon::GetTableList<ItemModel>(), id); }
std::optional<BackgroundConfigModel> RewardTables::Image(int id) {
    return ById(KPQuillon::GetTableList<BackgroundConfigModel>(), id);
}

std::vector<int> RewardTables::ParseIds(std::string_view text) {
    std::vector<int> out;
    for (std::string_view piece : SplitBar(text))
        if (auto v = ReadInt(piece)) out.push_back(*v);
    return out;
}

// Looks at the first piece alone: "x|7" gives none here, while ParseIds gives 7.
std::optional<int> RewardTables::FirstId(std::string_view text) { return ReadInt(SplitBar(text).front()); }

}  // namespace sol
