/*
 * Turns experience into levels, decides which view shows a won game, and hands out the starting
 * items. Level needs, level drops, starting rows and item grants each go through a replaceable
 * function; except for the drop, a missing function falls back to the configuration tables and the
 * user database. Gains are written to the stored player row, while the manager's own level and
 * experience are a copy that Reload refreshes. The starting items are tracked by a list of granted
 * ids in the stored settings.
 */
#include "core/player/player_level_manager.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/core/process_state.h"
#include "foundation/log/kp_log.h"

namespace sol {

namespace {

// An empty function means that nothing was installed. The users of levelExp, initRows and addItem
// then take their built-in way, and an empty levelDrop means no drop.
struct Sources {
    std::function<std::optional<int>(int)> levelExp;
    std::function<void(int)> levelDrop;
    std::function<std::vector<InitialItemsGranter::InitRow>()> initRows;
    std::function<void(int, int)> addItem;
};

Sources& S() { return engine::ProcessState::Get<Sources>(); }

// Two integer columns of a configuration table, by the row type's field names.
template <class T>
std::vector<std::pair<int, int>> ReadIntPairs(const char* first, const char* second) {
    std::vector<std::pair<int, int>> out;
    const auto& schema = T::Schema();
    const auto* a = schema.FindByName(first);
    const auto* b = schema.FindByName(second);
    // A field name the schema does not know gives an empty result, which callers treat like a
    // table without rows.
    if (a == nullptr || b == nullptr) return out;
    try {
        auto rows = KPQuillon::CustomExecuteDeferredQuery("SELECT " + QuoteIdent(a->column) + ", " +
                                                          QuoteIdent(b->column) + " FROM " +
                                                          QuoteIdent(schema.tableName));
        for (const SqlRow& row : rows) {
            // The size test guards both columns, and a value that is not an integer, such as NULL,
            // yields a null pointer, so its row is left out.
            const auto* x = row.size() > 1 ? std::get_if<int64_t>(&row[0]) : nullptr;
            const auto* y = row.size() > 1 ? std::get_if<int64_t>(&row[1]) : nullptr;
            if (x && y) out.emplace_back(static_cast<int>(*x), static_cast<int>(*y));
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("config table read failed: ") + e.what());
    }
    return out;
}

std::optional<int> LevelExpFromConfig(int level) {
    // The table is read again on each call, and the first row for the level decides.
    for (auto [l, need] : ReadIntPairs<LevelModel>("level", "exp")) {
        if (l == level) return need;
    }
    return std::nullopt;
}

std::vector<InitialItemsGranter::InitRow> InitRowsFromConfig() {
    std::vector<InitialItemsGranter::InitRow> rows;
    for (auto [id, num] : ReadIntPairs<PlayerInitModel>("id", "num")) rows.push_back({id, num});
    return rows;
}

// An executable item of a theme kind (sub-kinds 3, 4 and 7) unlocks the resource its effect
// names; true when `id` is one.
bool GrantThemeItem(int id) {
    for (const ItemModel& item : KPQuillon::GetTableList<ItemModel>()) {
        if (item.id != id) continue;
        // Any other item is left to the caller, which puts it on the stacks.
        if (item.type != 2 || (item.stype != 3 && item.stype != 4 && item.stype != 7)) return false;
        int resId = 0;
        try {
            resId = std::stoi(item.effect);
        } catch (const std::exception&) {
            KPLog::LogFatal(KPErrorDomain::HandledExeption, "物品 {0} 表效果错误！", id);
            // An unreadable effect still counts as handled, so the theme item does not end up as a
            // stack the player can count.
            return true;
        }
        UserDataDB::Instance().SetResourceUnlockStatus(resId, 1);
        return true;
    }
    return false;
}

// Without the rewards module an item joins the player's stacks, or unlocks its theme.
void AddItemToStacks(int id, int count) {
    if (GrantThemeItem(id)) return;
    UserDataDB& db = UserDataDB::Instance();
    if (auto items = db.GetItems()) {
        for (auto& row : *items) {
            if (row.itemid == id) {
                // Adding in 64 bits keeps the sum from overflowing before the cap: 2147483600 +
                // 100 is stored as 2147483647.
                row.count =
                    static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(row.count) + count));
                db.UpdateItem(row);
                return;
            }
        }
    }
    // Reached when no item list came back or no row in it has this id.
    db.AddItem(id, count);
}

}  // namespace

void PlayerLevelManager::SetLevelExpSource(std::function<std::optional<int>(int)> source) {
    S().levelExp = std::move(source);
}

void PlayerLevelManager::SetLevelDropHandler(std::function<void(int)> handler) {
    S().levelDrop = std::move(handler);
}

void PlayerLevelManager::Init() {
    const int sw = CoreServices::Config().GetInt("player_level_switch", 0);
    showPlace = static_cast<ShowPlace>(sw);
    Reload();
}

void PlayerLevelManager::Reload() {
    UserDataDB& db = UserDataDB::Instance();
    // GainExperience and GainLevels write only the database row, so Level() and Exp() give the
    // earlier values until this runs.
    level = db.GetPlayerLevel();
    exp = db.GetPlayerExp();
}

int PlayerLevelManager::GetLevelExp(int forLevel) const {
    // An installed source replaces the table completely; when it has no answer, the table is not
    // asked.
    const std::optional<int> need = S().levelExp ? S().levelExp(forLevel) : LevelExpFromConfig(forLevel);
    if (!need) {
        // An installed lookup has logged the missing row itself.
        if (!S().levelExp) KPLog::Log("level table has no row for level " + std::to_string(forLevel));
        return -1;
    }
    return *need;
}

float PlayerLevelManager::LevelProgress() const {
    const int need = GetLevelExp(level);
    // A need of 0 or less marks the top level, and leaving here also avoids dividing by zero.
    // Otherwise 50 of 200 gives 0.25, and experience beyond the need is held at 1.
    if (need <= 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(exp) / static_cast<float>(need));
}

std::string PlayerLevelManager::OpenWinView(IUIService::OpenFailed onFailed) {
    std::string view = WinningPage;
    if (CoreServices::Table().GetGameMode() == GameModeType::stage) {
        // A challenge win keeps the win page chosen above, and with this value GrantLevelDrop
        // gives nothing.
        showPlace = ShowPlace::no;
    } else if (showPlace == ShowPlace::SingleView) {
        view = UpgradeView;
    } else if (showPlace != ShowPlace::no && showPlace != ShowPlace::InWinning) {
        // The switch is cast from a plain number, so it can hold a value that is none of the
        // handled ones; that is logged and the win page opens.
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "PlayerStatus, UpgradeLevel(), featureSwitch is out of control");
    }
    CoreServices::UI().Open(view, std::move(onFailed));
    return view;
}

void PlayerLevelManager::GrantLevelDrop() {
    if (showPlace == ShowPlace::no) return;
    // The drop is chosen by the copied level, so a level just gained counts only after Reload.
    if (S().levelDrop) S().levelDrop(level);
}

int PlayerLevelManager::ApplyExperience(PlayerModel& row, int experience,
                                        const std::function<int(int)>& levelExp) {
    // The sum is made in 64 bits and clamped to the int range before it is stored. Example with
    // needs of 100 for level 1, 120 for level 2 and 200 for level 3: a row at level 1 with 80
    // gains 150 and holds 230; taking off 100 leaves 130 at level 2, taking off 120 leaves 10 at
    // level 3, and 2 is returned.
    row.exp =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(row.exp) + experience, INT_MIN, INT_MAX));
    int gained = 0;
    while (true) {
        const int need = levelExp(row.level);
        // The test for 0 or less ends the loop at the top level; without it a need of 0 would go
        // on raising the level forever. Experience gained there stays in the row.
        if (need <= 0 || row.exp < need) break;
        row.exp -= need;
        ++row.level;
        ++gained;
    }
    return gained;
}

int PlayerLevelManager::GainExperience(int experience) {
    UserDataDB& db = UserDataDB::Instance();
    PlayerModel row = db.GetPlayer();
    // Needs come through GetLevelExp, so its -1 for a missing level stops the climb.
    const int gained = ApplyExperience(row, experience, [this](int l) { return GetLevelExp(l); });
    db.SavePlayer(row);
    lastExpGain = experience;
    lastLevelGain = gained;
    return gained;
}

void PlayerLevelManager::GainLevels(int levels) {
    UserDataDB& db = UserDataDB::Instance();
    PlayerModel row = db.GetPlayer();
    // Experience stays as it is, and the level table is not consulted.
    row.level += levels;
    db.SavePlayer(row);
    lastLevelGain = levels;
}

void InitialItemsGranter::SetInitRowsSource(std::function<std::vector<InitRow>()> source) {
    S().initRows = std::move(source);
}

void InitialItemsGranter::SetAddItemHandler(std::function<void(int, int)> handler) {
    S().addItem = std::move(handler);
}

void InitialItemsGranter::GrantItem(int id, int count) {
    if (S().addItem) S().addItem(id, count);
    else AddItemToStacks(id, count);
}

void InitialItemsGranter::GrantInitialItems() {
    const std::vector<InitRow> rows = S().initRows ? S().initRows() : InitRowsFromConfig();
    std::vector<int> granted;
    const std::string text = GamePrefsStore::GetString(GrantedKey, "");
    if (!text.empty()) {
        // With exceptions turned off, broken text gives a discarded value, which is not an array
        // and so fails the test below.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        bool ok = j.is_array();
        if (ok) {
            for (const auto& v : j) {
                if (!v.is_number_integer()) {
                    ok = false;
                    break;
                }
                granted.push_back(v.get<int>());
            }
        }
        if (!ok) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json, "PlayerInitRewards is not a list of ids: {0}",
                            text);
            // Ids read before the bad element are dropped too, so each starting row counts as not
            // yet given.
            granted.clear();
        }
    }
    if (!granted.empty() && UserDataDB::Instance().WasRecreated()) {
        // The items went with the database they were granted into.
        KPLog::LogWarning("the user database was created anew; the starting items are granted again");
        granted.clear();
    }
    bool added = false;
    for (const InitRow& row : rows) {
        if (std::find(granted.begin(), granted.end(), row.id) != granted.end()) continue;
        // Noting the id at once also skips a later row with the same id.
        granted.push_back(row.id);
        GrantItem(row.id, row.num);
        added = true;
    }
    // The list is written once after the loop, and not at all when nothing new was given.
    if (added) GamePrefsStore::SetString(GrantedKey, nlohmann::json(granted).dump());

    UserDataDB& db = UserDataDB::Instance();
    const std::pair<int, int> defaults[] = {{DefaultCardFront, 0}, {DefaultCardBack, 1}, {DefaultBoard, 2}};
    for (auto [id, type] : defaults) {
        // Only a missing default is written, so an unlock row that already counts as owned is left
        // alone.
        if (!db.IsResourceUnlocked(id)) db.PutUnlock(UnlockModel(id, type, 1));
    }
}

}  // namespace sol
