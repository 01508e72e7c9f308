// The saved table: a record (up to the first NUL), then a script of moves (one byte each).
// A record that restores is played and undone; the table it leaves saves and restores to the
// same record.
#include <memory>

#include "core/prefs/game_prefs_store.h"
#include "core/services/config_values.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "core/table_model/game_table_model.h"
#include "engine/platform/settings.h"
#include "fuzz_support.h"

namespace {

// Every card lies in exactly one pile.
void CheckDeck(const sol::GameSessionData& d) {
    size_t n = d.StockCards().size() + d.WasteCards().size();
    for (const auto& p : d.TableauColumns()) n += p.size();
    for (const auto& p : d.FoundationPiles()) n += p.size();
    fuzz::Check(n == 52);
}

// Each byte is one move: the low two bits choose the action, the bits above them the card. Byte
// 0x87 (135) gives action 3, card 33, the RESULT area since bit 0x80 is set, and index 135 % 7 =
// 2. Bytes past the 96th are ignored, which bounds the time of one input.
void Play(sol::GameTableModel& table, std::string_view script) {
    for (size_t k = 0; k < script.size() && k < 96; ++k) {
        const unsigned b = static_cast<unsigned char>(script[k]);
        // b >> 2 runs from 0 to 63, so 52 to 63 wrap onto cards 0 to 11.
        const int card = static_cast<int>((b >> 2) % 52);
        switch (b & 3) {
            case 0:
                table.TapStock();
                break;
            case 1:
                table.Tap(table.View(card));
                break;
            case 2:
                table.Undo();
                break;
            case 3:
                table.MoveCard(card, (b & 0x80) ? sol::CardAreaType::RESULT : sol::CardAreaType::SOLITAIRE,
                               static_cast<int>(b % 7));
                break;
        }
        CheckDeck(table.Data());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because the prefs store is handed a raw pointer to these settings and later inputs
    // use it again.
    static std::unique_ptr<engine::Settings> settings = [] {
        fuzz::Quiet();
        auto s = std::make_unique<engine::Settings>(fuzz::FreshDir("saved_table") / "settings.json");
        sol::GamePrefsStore::SetStoreForTests(s.get());
        sol::CoreServices::SetConfig(std::make_shared<sol::DefaultConfigValues>());
        return s;
    }();
    // Seeded for each input, so a result does not depend on the inputs run before it.
    sol::CoreRandom::Seed(20261230);
    auto pieces = fuzz::Pieces(fuzz::Text(data, size), 1);
    sol::GameTableModel table;
    if (!table.Restore(pieces[0])) return 0;
    CheckDeck(table.Data());
    if (pieces.size() > 1) Play(table, pieces[1]);
    for (int i = 0; i < 200 && table.Undo(); ++i) CheckDeck(table.Data());

    // Taken after play and undo: this text, not the input, is what must survive the round trip.
    const std::string saved = table.Data().ToSaveEntity().dump();
    sol::GameTableModel again;
    fuzz::Check(again.Restore(saved));
    fuzz::Check(again.Data().ToSaveEntity().dump() == saved);
    return 0;
}
