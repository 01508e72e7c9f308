/*
 * Wraps the saved-table JSON so that the text is parsed once and then checked, read by member or
 * printed as one line.
 */
#include "core/player/game_memory_entity.h"

#include "core/game/game_save_codec.h"
#include "foundation/log/kp_log.h"

namespace sol {

std::optional<GameMemoryEntity> GameMemoryEntity::FromJson(const std::string& text) {
    // The false argument turns exceptions off: malformed text yields a discarded value, which the
    // next line tests along with valid JSON that is an array or a number.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json, "saved table is not a JSON object");
        return std::nullopt;
    }
    return GameMemoryEntity(std::move(j));
}

bool GameMemoryEntity::IsValid() const { return GameSaveCodec::IsValidSaveEntity(nlohmann::json(record_)); }

// The score ledger, being an object, also reads as empty here, and ToString prints such members as
// blanks.
std::string GameMemoryEntity::Member(const char* name) const {
    auto it = record_.find(name);
    if (it == record_.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string GameMemoryEntity::ToString() const {
    return "---------------GameMemoryEntity  score:" + Member("score") + "  time:" + Member("time") +
           "  gameStatus:" + Member("gameStatus") + "  moveCount:" + Member("moveCount") +
           " hint:" + Member("hint") + "  reveal:" + Member("reveal") + "  solitaire:" + Member("solitaire") +
           "  result:" + Member("result") + "  cardids:" + Member("cardids") +
           "  difficult:" + Member("difficult") + "  handId:" + Member("handId") +
           "  drawCount:" + Member("drawCount");
}

}  // namespace sol
