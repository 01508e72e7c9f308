/*
 * Plays a deal by scoring the moves on the table and taking the best one, without searching ahead.
 * At each step Play lists candidates from the face-up cards and the waste top, adds random noise
 * to their worth and applies the winner through TableReplay, which checks it against the rules.
 * When nothing is chosen it draws, or recycles once the stock is empty. BlindWinShare repeats this
 * with a differently seeded player per game and returns the fraction won.
 */
#include "tools/dealgen/blind_player.h"

#include <vector>

namespace sol::dealgen {

using solver::CardColour;
using solver::CardRank;
using solver::CardSuit;
using solver::kColumns;
using solver::Move;
using solver::MoveKind;
using solver::TableReplay;

namespace {

struct Choice {
    int worth;
    Move move;
};

// An empty column takes only a king; otherwise the card must be one rank lower and of the other
// colour, such as a black 7 on a red 8.
bool Fits(const TableReplay& t, int column, int card) {
    const auto& k = t.Column(column);
    if (k.empty()) return CardRank(card) == 13;
    int top = k.back();
    return CardRank(card) + 1 == CardRank(top) && CardColour(card) != CardColour(top);
}

bool HomeFits(const TableReplay& t, int card) {
    return t.FoundationRank(CardSuit(card)) + 1 == CardRank(card);
}

// How readily a casual player sends a card home: low cards always, others when the opposite colour is
// not far behind (so the card is unlikely to be needed as a base), otherwise with some reluctance.
int HomeWorth(const TableReplay& t, int card) {
    int r = CardRank(card);
    if (r <= 2) return 100;
    // The low bit of the suit is its colour, so 1 - k and 3 - k are the two suits of the other
    // colour. A red 6 is worth 70 when both black suits are home up to 5, else 45.
    int k = CardSuit(card) & 1;
    int opposite = std::min(t.FoundationRank(1 - k), t.FoundationRank(3 - k));
    return opposite >= r - 1 ? 70 : 45;
}

bool KingWaitingForSpace(const TableReplay& t) {
    if (!t.Waste().empty() && CardRank(t.Waste().back()) == 13) return true;
    for (int c = 0; c < kColumns; ++c) {
        // k[fd] is the lowest face-up card. With fd at 0 a king there already has its own column
        // and isn't waiting.
        int fd = t.FaceDown(c);
        const auto& k = t.Column(c);
        if (fd > 0 && fd < static_cast<int>(k.size()) && CardRank(k[fd]) == 13) return true;
    }
    return false;
}

}  // namespace

BlindPlayer::BlindPlayer(uint64_t seed, BlindPlayerOptions options) : state_(seed), options_(options) {}

// A splitmix64 step: the state moves on by a constant and the output is a scrambled copy, so a
// seed always replays the same game.
uint64_t BlindPlayer::Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool BlindPlayer::Play(const solver::Deal& deal) {
    TableReplay t(deal);
    int idle = 0;  // draws and recycles since the last real move
    std::vector<Choice> choices;
    for (int step = 0; step < options_.maxSteps; ++step) {
        if (t.IsWon()) return true;
        choices.clear();
        auto add = [&](int worth, Move m) {
            // Adds 0 to noise, so with the default 25 a move worth 50 can overtake one worth 70.
            // Noise must not be -1, as Below would then divide by zero.
            choices.push_back(Choice{worth + Below(options_.noise + 1), m});
        };
        // Empty columns are interchangeable, so only the first is offered as a target and
        // duplicates don't get extra rolls of the noise.
        int firstEmpty = -1;
        for (int c = 0; c < kColumns; ++c)
            if (t.Column(c).empty()) {
                firstEmpty = c;
                break;
            }
        const bool kingWaits = KingWaitingForSpace(t);

        if (!t.Waste().empty()) {
            int w = t.Waste().back();
            if (HomeFits(t, w))
                add(HomeWorth(t, w), Move{MoveKind::WasteToFoundation, -1, -1, -1, static_cast<uint8_t>(w)});
            for (int c = 0; c < kColumns; ++c) {
                if (t.Column(c).empty() && c != firstEmpty) continue;
                if (Fits(t, c, w))
                    add(t.Column(c).empty() ? 55 : 50,
                        Move{MoveKind::WasteToTableau, -1, static_cast<int8_t>(c), -1,
                             static_cast<uint8_t>(w)});
            }
        }
        for (int a = 0; a < kColumns; ++a) {
            const auto& s = t.Column(a);
            int fd = t.FaceDown(a);
            int n = static_cast<int>(s.size());
            if (n == 0) continue;
            // The extra 10 applies when the top card is the only face-up one, so that sending it
            // home turns over the card beneath.
            if (HomeFits(t, s.back()))
                add(HomeWorth(t, s.back()) + (n - 1 == fd && fd > 0 ? 10 : 0),
                    Move{MoveKind::TableauToFoundation, static_cast<int8_t>(a), -1, -1, s.back()});
            for (int i = fd; i < n; ++i) {
                int card = s[i];
                int worth;
                if (i == fd && fd > 0) {
                    // Deeper columns come first: with three cards face down the move is worth 83
                    // before noise.
                    worth = 80 + fd;  // turns a card over
                } else if (i == 0) {
                    // Emptying a column pays only when a king waits for it, and moving a king that
                    // already sits at the bottom gains nothing.
                    if (!kingWaits || CardRank(card) == 13) continue;
                    worth = 30;  // clears the column for a king
                } else if (HomeFits(t, s[i - 1])) {
                    worth = 40;  // uncovers a card that can go home
                } else {
                    continue;
                }
                for (int b = 0; b < kColumns; ++b) {
                    if (b == a || (t.Column(b).empty() && b != firstEmpty)) continue;
                    if (Fits(t, b, card))
                        add(worth,
                            Move{MoveKind::TableauToTableau, static_cast<int8_t>(a), static_cast<int8_t>(b),
                                 static_cast<int8_t>(i), static_cast<uint8_t>(card)});
                }
            }
        }

        const bool canDraw = !t.Stock().empty() || !t.Waste().empty();
        // Points into choices, which isn't touched again until the next step. The strict
        // comparison leaves ties to the move listed first.
        const Choice* best = nullptr;
        for (const Choice& c : choices)
            if (!best || c.worth > best->worth) best = &c;
        // The roll is 0 to 99, so 8 means an 8% chance. A game with nothing to draw never skips
        // its move.
        if (best && canDraw && Below(100) < options_.missPercent) best = nullptr;
        if (best) {
            if (t.Apply(best->move)) {
                idle = 0;
                continue;
            }
        }
        if (!canDraw) return false;
        int talon = static_cast<int>(t.Stock().size() + t.Waste().size());
        // With 24 cards in stock and waste, 24 draws and one recycle are allowed in a row; the
        // next idle step gives up.
        if (++idle > talon + 1) return false;  // a whole pass without a move
        t.Apply(Move{t.Stock().empty() ? MoveKind::Recycle : MoveKind::Draw});
    }
    return false;
}

double BlindWinShare(const solver::Deal& deal, int plays, uint64_t seed) {
    if (plays <= 0) return 0.0;
    int wins = 0;
    for (int i = 0; i < plays; ++i) {
        // Each game's seed depends only on seed and i, so the share is the same however the calls
        // are spread over threads.
        BlindPlayer player(seed * 0x2545f4914f6cdd1dULL + static_cast<uint64_t>(i) * 0x9e3779b97f4a7c15ULL);
        if (player.Play(deal)) ++wins;
    }
    return static_cast<double>(wins) / plays;
}

}  // namespace sol::dealgen
