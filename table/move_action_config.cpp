/*
 * Turns a JSON list of named times into the static durations that the card and hint views use for
 * their tweens. Load reads the resource and hands its text to LoadFromText, which replaces
 * entries_ only after a whole array has been read. Apply then looks up each entry's timing by name
 * and writes it if its text is a usable number. A bad file or entry therefore leaves the earlier
 * timings in force, and RestoreDefaults writes the built-in values back without touching entries_.
 */
#include "table/move_action_config.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/builtin_resources.h"
#include "engine/core/process_state.h"
#include "engine/platform/atomic_file.h"
#include "foundation/log/kp_log.h"
#include "table/card_hint_view.h"
#include "table/table_card_view.h"

namespace sol {
namespace {

// A missing key and a null both give an empty string. Values other than strings are dumped as JSON
// text, so a time written as 0.3 or as "0.3" reaches Apply in the same form.
std::string Member(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// The match is exact, case included. Returning the address lets Apply overwrite the timing or log
// the value it keeps; an unknown name gives nullptr.
float* TimingOf(std::string_view name) {
    if (name == "Move_MoveCardTime") return &TableCardView::TIME_MOVE;
    if (name == "Reveal_MoveTime") return &TableCardView::TIME_REVEAL_MOVE;
    if (name == "Reveal_RevealTime") return &TableCardView::TIME_REVEAL;
    if (name == "Send_RevealTime") return &TableCardView::TIME_SEND_CARD_REVEAL;
    if (name == "Send_MoveTime") return &TableCardView::TIME_SEND_CARD_MOVE;
    if (name == "Send_CardInterval") return &TableCardView::TIME_SEND_CARD_INTERVAL;
    if (name == "Hint_BeforeMoveTime") return &CardHintView::TIME_MOVE_HINT_BEFORE_MOVE;
    if (name == "Hint_MoveTime") return &CardHintView::TIME_MOVE_HINT;
    if (name == "Hint_AfterMoveTime") return &CardHintView::TIME_MOVE_HINT_END_WAIT;
    if (name == "Hint_ResetHintTime") return &CardHintView::TIME_RESET_BLINK;
    return nullptr;
}

}  // namespace

std::string MoveActionCfgEntity::ToString() const {
    return "typeDesc:" + TypeDesc + "\nname:" + name + "\ndesc:" + desc + "\ntime:" + time + "\n";
}

// Apply runs even if Load fails, and then works on the entries held from before; with none held it
// changes nothing.
void MoveActionConfig::LoadAndApply() {
    Load();
    Apply();
}

bool MoveActionConfig::Load() {
    auto text = engine::platform::ReadFile(engine::assets::BuiltinResources::Root() / ResourcePath);
    if (!text) {
        KPLog::Log("MoveActionConfig: no MoveActionCfg resource; the built-in timings stay");
        return false;
    }
    return LoadFromText(*text);
}

bool MoveActionConfig::LoadFromText(std::string_view text) {
    // Exceptions are turned off here, so malformed text yields a discarded value for the check
    // below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                        "MoveActionCfg is not a JSON array; timings unchanged");
        return false;
    }
    std::vector<MoveActionCfgEntity> entries;
    for (const auto& o : doc) {
        if (!o.is_object()) continue;
        entries.push_back({Member(o, "TypeDesc"), Member(o, "name"), Member(o, "desc"), Member(o, "time")});
    }
    entries_ = std::move(entries);
    return true;
}

// Entries are applied in list order, so when a name occurs twice the later valid time wins.
void MoveActionConfig::Apply() const {
    for (const auto& e : entries_) {
        float* timing = TimingOf(e.name);
        if (!timing) continue;
        float value = 0;
        const char* begin = e.time.data();
        const char* end = begin + e.time.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // The number must fill the whole text: "0.3s" stops before the s and is refused, as is an
        // empty time. The finite check is needed because from_chars accepts "inf" and "nan". Zero
        // passes.
        if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                            "MoveActionCfg {0}: time \"{1}\" is not a number; kept {2}", e.name, e.time,
                            *timing);
            continue;
        }
        *timing = value;
    }
}

namespace {

// The card timings are statics of the card views; each reset brings the built-in ones back.
const engine::ProcessState::Kept kTimings("sol::MoveActionConfig timings",
                                          [] { MoveActionConfig::RestoreDefaults(); });

}  // namespace

void MoveActionConfig::RestoreDefaults() {
    TableCardView::TIME_MOVE = 0.26f;
    TableCardView::TIME_REVEAL_MOVE = 0.26f;
    TableCardView::TIME_REVEAL = 0.26f;
    TableCardView::TIME_SEND_CARD_REVEAL = 0.16f;
    TableCardView::TIME_SEND_CARD_MOVE = 0.16f;
    TableCardView::TIME_SEND_CARD_INTERVAL = 0.06f;
    CardHintView::TIME_MOVE_HINT_BEFORE_MOVE = 0.3f;
    CardHintView::TIME_MOVE_HINT = 0.6f;
    CardHintView::TIME_MOVE_HINT_END_WAIT = 0.2f;
    CardHintView::TIME_RESET_BLINK = 0.2f;
}

}  // namespace sol
