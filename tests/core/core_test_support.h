/*
 * Turns short text positions into a playable table and captures what the card core reports back.
 * SetLayout cuts a Layout at its bars and hands each part to Fill, which finds the model's own
 * view for each token through Id and places it in the pile. CoreTest installs a recording table
 * and a settable config before each test, so tests steer the core and read its calls through those
 * two shared pointers.
 */
#pragma once
// Shared fixture and position helpers of the card core tests. The card play needs no stored
// settings, no clock and no engine beyond its log.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/cards/card_view.h"
#include "core/game/move_record.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "core/table_model/game_table_model.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace sol::test {

// "AS", "10H", "KD": rank then suit letter (S, H, C, D).
inline int Id(const std::string& text) {
    // The last character is the suit and the rest is the rank, so "10H" splits into "10" and "H".
    // The text must not be empty.
    const char suitChar = text.back();
    const std::string rankText = text.substr(0, text.size() - 1);
    int rank = 0;
    if (rankText == "A") rank = 1;
    else if (rankText == "J") rank = 11;
    else if (rankText == "Q") rank = 12;
    else if (rankText == "K") rank = 13;
    else rank = std::stoi(rankText);
    // Letters other than S, H and C all give suit 4, diamonds.
    const int suit = suitChar == 'S' ? 1 : suitChar == 'H' ? 2 : suitChar == 'C' ? 3 : 4;
    return CardModel(rank, suit).id;
}

// A position by piles. Cards are separated by blanks, bottom first; "~" before a card marks it
// face down. Columns and foundations are separated by "|". Cards not named stay off the table.
struct Layout {
    // Trailing parts can be left out: {"2S", "AS"} leaves the stock and the waste empty.
    Layout(std::string t = {}, std::string f = {}, std::string s = {}, std::string w = {})
        : tableau(std::move(t)), foundations(std::move(f)), stock(std::move(s)), waste(std::move(w)) {}
    std::string tableau;      // 7 parts
    std::string foundations;  // 4 parts (may be empty)
    std::string stock;
    std::string waste;
};

inline std::vector<std::string> SplitBar(const std::string& s, size_t parts) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    // Pads but never cuts. "AS" grows to four foundation parts, which SetLayout needs because it
    // indexes them all; "5H|||||||" yields eight parts, of which it reads the first seven.
    out.resize(std::max(parts, out.size()));
    return out;
}

inline void Fill(GameTableModel& m, Pile& pile, const std::string& cards, CardAreaType area, int column,
                 bool defaultFaceDown) {
    std::istringstream in(cards);
    std::string token;
    while (in >> token) {
        // The mark can only turn a card down. Stock cards are face down by default, so "~2C 3C"
        // there puts both face down.
        bool faceDown = defaultFaceDown;
        if (token[0] == '~') {
            faceDown = true;
            token = token.substr(1);
        }
        // The pile gets the model's view, not a copy, so a card may be named only once per layout;
        // a second mention would put the same view in two places.
        CardView* v = m.View(Id(token));
        v->positionStatus = area;
        v->column = column;
        // Read before the push, so the bottom card gets row 0.
        v->row = static_cast<int>(pile.size());
        if (faceDown) {
            v->ShowBack();
        } else {
            v->ShowFront();
        }
        pile.push_back(v);
    }
}

// The draw mode is not set here; tests that depend on it set it after this call.
inline void SetLayout(GameTableModel& m, const Layout& l, GamePlayState state = GamePlayState::PLAYING) {
    GameSessionData& d = m.Data();
    d.StockCards().clear();
    d.WasteCards().clear();
    d.TableauColumns().assign(7, {});
    d.FoundationPiles().assign(4, {});
    d.ClearMoveHistory();
    // Detach every view first, so that cards the new layout does not name keep no trace of the
    // place they had in an earlier one.
    for (CardView* v : m.Views()) {
        v->positionStatus = CardAreaType::no;
        v->column = -1;
        v->row = -1;
    }
    const auto cols = SplitBar(l.tableau, 7);
    for (int c = 0; c < 7; ++c) Fill(m, d.TableauColumns()[c], cols[c], CardAreaType::SOLITAIRE, c, false);
    const auto fs = SplitBar(l.foundations, 4);
    for (int f = 0; f < 4; ++f) Fill(m, d.FoundationPiles()[f], fs[f], CardAreaType::RESULT, f, false);
    Fill(m, d.StockCards(), l.stock, CardAreaType::HINT, -1, true);
    Fill(m, d.WasteCards(), l.waste, CardAreaType::REVEALED, -1, false);
    d.SetPlayState(state);
}

// Records what the card core asks of the table.
class FakeTable : public BasicTableService {
public:
    bool IsShowingHint() const override { return showing; }
    bool IsHintTemplateReady() const override { return templateReady; }
    void ShowMoveHint(const MoveRecord& r, bool) override { shown.push_back(r); }
    void ShowRunToColumnHint(const MoveRecord& r) override { runHints.push_back(r); }
    void ShowRecycleHint() override { ++recycleHints; }
    void OnGameNoMoreMove() override { ++noMoreMoves; }
    void RemoveAllMoveHint() override {
        ++hintRemovals;
        showing = false;
    }

    // Showing a hint does not raise this flag; a test sets it by hand to act as if a hint were on
    // screen.
    bool showing = false;
    bool templateReady = true;
    std::vector<MoveRecord> shown;
    std::vector<MoveRecord> runHints;
    int recycleHints = 0;
    int noMoreMoves = 0;
    int hintRemovals = 0;
};

// Remote values by key; anything else answers the default.
class FakeConfig : public DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        // The map is keyed by std::string with the default ordering, so the view has to be
        // converted for the lookup.
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    std::vector<int> GetIntList(std::string_view key, const std::vector<int>& d) const override {
        auto it = lists.find(std::string(key));
        return it == lists.end() ? d : it->second;
    }
    std::map<std::string, int> ints;
    std::map<std::string, std::vector<int>> lists;
};

class CoreTest : public ::testing::Test {
protected:
    // A model held as a member of a derived fixture is constructed before this runs, so it exists
    // before the fakes are installed.
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        // The reset precedes the services and the seed, so each test begins with exactly the ones
        // set below.
        engine::ProcessState::ResetAll();
        table = std::make_shared<FakeTable>();
        config = std::make_shared<FakeConfig>();
        CoreServices::SetTable(table);
        CoreServices::SetConfig(config);
        // A fixed seed makes random deals repeat from run to run.
        CoreRandom::Seed(20261230);
    }
    void TearDown() override { engine::ProcessState::ResetAll(); }

    std::shared_ptr<FakeTable> table;
    std::shared_ptr<FakeConfig> config;
};

}  // namespace sol::test
