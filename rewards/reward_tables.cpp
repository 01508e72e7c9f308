#include "rewards/reward_tables.h"

#include <charconv>

#include "config/quillon/kp_quillon.h"

namespace sol {
namespace {

template <class T>
std::optional<T> ById(const std::vector<T>& rows, int id) {
  for (const T& r : rows)
    if (r.id == id) return r;
  return std::nullopt;
}

std::optional<int> ReadInt(std::string_view piece) {
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  if (piece.empty()) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
  if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return v;
}

}  // namespace

std::vector<ActivityModel> RewardTables::Activities() { return KPQuillon::GetTableList<ActivityModel>(); }
std::optional<DropModel> RewardTables::Drop(int id) { return ById(KPQuillon::GetTableList<DropModel>(), id); }
std::optional<ItemModel> RewardTables::Item(int id) { return ById(KPQuillon::GetTableList<ItemModel>(), id); }
std::optional<BackgroundConfigModel> RewardTables::Image(int id) {
  return ById(KPQuillon::GetTableList<BackgroundConfigModel>(), id);
}

std::vector<int> RewardTables::ParseIds(std::string_view text, char separator) {
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (auto v = ReadInt(text.substr(start, end - start))) out.push_back(*v);
    start = end + 1;
  }
  return out;
}

std::optional<int> RewardTables::FirstId(std::string_view text, char separator) {
  return ReadInt(text.substr(0, text.find(separator)));
}


}  // namespace sol
