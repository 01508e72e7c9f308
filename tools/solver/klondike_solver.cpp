#include "tools/solver/klondike_solver.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <random>

namespace sol::solver {

namespace {

constexpr int kMaxColumn = 20;  // 6 face-down cards and a run from king to ace
// A card fits at most two column tops and one empty column: 3 x 52 runs, 8 moves home, 18 from the
// pool and 12 back from home bound the moves of any position.
constexpr int kMaxMoves = 200;

const char* const kRankNames[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char kSuitNames[] = {'S', 'H', 'C', 'D'};

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The search sees the stock and waste as one pool: with draw one and unlimited recycles every card in
// it can be brought to the waste top without changing anything else, so its order never matters.
struct Column {
    uint8_t n = 0;
    uint8_t fd = 0;  // face-down cards at the bottom
    uint8_t cards[kMaxColumn];
};

struct Position {
    Column col[kColumns];
    uint8_t found[kFoundations] = {0, 0, 0, 0};  // top rank per suit
    uint64_t talon = 0;                          // bit per card id

    bool Fits(int c, int card) const {
        const Column& k = col[c];
        if (k.n == 0) return CardRank(card) == 13;
        int top = k.cards[k.n - 1];
        return CardRank(card) + 1 == CardRank(top) && CardColour(card) != CardColour(top);
    }
    void Uncover(int c) {
        Column& k = col[c];
        if (k.n > 0 && k.fd == k.n) k.fd = k.n - 1;
    }
    bool AllHome() const { return found[0] == 13 && found[1] == 13 && found[2] == 13 && found[3] == 13; }
    bool NothingHidden() const {
        if (talon != 0) return false;
        for (const Column& k : col)
            if (k.fd != 0) return false;
        return true;
    }
};

enum class AKind : uint8_t {
    TalonToFoundation,
    TalonToTableau,
    TableauToFoundation,
    TableauToTableau,
    FoundationToTableau
};

struct AMove {
    AKind kind;
    uint8_t a;    // source column or suit
    uint8_t b;    // target column
    uint8_t idx;  // first moved index in the source column
    uint8_t card;
};

struct Scored {
    int score;
    AMove move;
};

void Apply(Position& p, const AMove& m) {
    switch (m.kind) {
        case AKind::TalonToFoundation:
            p.talon &= ~(1ULL << m.card);
            p.found[CardSuit(m.card)]++;
            break;
        case AKind::TalonToTableau: {
            p.talon &= ~(1ULL << m.card);
            Column& k = p.col[m.b];
            k.cards[k.n++] = m.card;
            break;
        }
        case AKind::TableauToFoundation: {
            Column& k = p.col[m.a];
            k.n--;
            p.found[CardSuit(m.card)]++;
            p.Uncover(m.a);
            break;
        }
        case AKind::TableauToTableau: {
            Column& s = p.col[m.a];
            Column& t = p.col[m.b];
            int count = s.n - m.idx;
            std::memcpy(t.cards + t.n, s.cards + m.idx, count);
            t.n += count;
            s.n = m.idx;
            p.Uncover(m.a);
            break;
        }
        case AKind::FoundationToTableau: {
            p.found[m.a]--;
            Column& k = p.col[m.b];
            k.cards[k.n++] = m.card;
            break;
        }
    }
}

// A card may go home at once when no card still to be played could want it as a base: both red (or
// black) cards one rank lower are home, and so is the other card of its colour two ranks lower.
bool IsSafeHome(const Position& p, int card) {
    int r = CardRank(card);
    if (r <= 2) return true;
    int s = CardSuit(card);
    int k = s & 1;
    int o1 = 1 - k, o2 = 3 - k;
    return p.found[o1] >= r - 1 && p.found[o2] >= r - 1 && p.found[s ^ 2] >= r - 2;
}

// Plays every safe move home, adding each to the line.
void ApplySafeMoves(Position& p, std::vector<AMove>& line) {
    bool again = true;
    while (again) {
        again = false;
        for (int s = 0; s < kFoundations; ++s) {
            if (p.found[s] >= 13) continue;
            int card = p.found[s] * 4 + s;
            if (!IsSafeHome(p, card)) continue;
            if (p.talon & (1ULL << card)) {
                AMove m{AKind::TalonToFoundation, 0, 0, 0, static_cast<uint8_t>(card)};
                Apply(p, m);
                line.push_back(m);
                again = true;
                continue;
            }
            for (int c = 0; c < kColumns; ++c) {
                const Column& k = p.col[c];
                if (k.n > k.fd && k.cards[k.n - 1] == card) {
                    AMove m{AKind::TableauToFoundation, static_cast<uint8_t>(c), 0, 0,
                            static_cast<uint8_t>(card)};
                    Apply(p, m);
                    line.push_back(m);
                    again = true;
                    break;
                }
            }
        }
    }
}

// With every card face up and the pool empty the lowest card not home is always a column top, so the
// game finishes by sending the lowest card home again and again.
void FinishHome(Position& p, std::vector<AMove>& line) {
    while (!p.AllHome()) {
        int best = -1, bestColumn = -1;
        for (int c = 0; c < kColumns; ++c) {
            const Column& k = p.col[c];
            if (k.n == 0) continue;
            int top = k.cards[k.n - 1];
            if (p.found[CardSuit(top)] + 1 == CardRank(top) && (best < 0 || CardRank(top) < CardRank(best))) {
                best = top;
                bestColumn = c;
            }
        }
        if (best < 0) return;  // cannot happen with valid runs; the replay check will reject the line
        AMove m{AKind::TableauToFoundation, static_cast<uint8_t>(bestColumn), 0, 0,
                static_cast<uint8_t>(best)};
        Apply(p, m);
        line.push_back(m);
    }
}

struct Key {
    uint64_t a, b;
};

Key HashPosition(const Position& p) {
    // Sum of per-column hashes: the same columns in another order give the same key.
    uint64_t a = 0, b = 0;
    for (int c = 0; c < kColumns; ++c) {
        const Column& k = p.col[c];
        uint64_t marker = k.fd > 0 ? static_cast<uint64_t>(c * 8 + k.fd + 1) : 0;
        uint64_t h1 = 0xcbf29ce484222325ULL ^ marker;
        uint64_t h2 = 0x84222325cbf29ce4ULL + marker * 0x9e3779b97f4a7c15ULL;
        for (int i = k.fd; i < k.n; ++i) {
            h1 = (h1 ^ k.cards[i]) * 0x100000001b3ULL;
            h2 = (h2 + k.cards[i] + 1) * 0xff51afd7ed558ccdULL;
        }
        a += Mix(h1 + k.n);
        b += Mix(h2 ^ 0x5bd1e995ULL);
    }
    uint64_t f = p.found[0] | (p.found[1] << 4) | (p.found[2] << 8) | (p.found[3] << 12);
    a += Mix(f * 0x9e3779b97f4a7c15ULL + 7);
    b += Mix(f ^ 0xabcdef0123ULL);
    if (a == 0) a = 1;
    return {a, b};
}

class KeySet {
public:
    void Clear() {
        slots_.assign(1 << 16, Key{0, 0});
        size_ = 0;
    }
    bool Insert(Key k) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        size_t mask = slots_.size() - 1;
        size_t i = k.a & mask;
        while (slots_[i].a != 0) {
            if (slots_[i].a == k.a && slots_[i].b == k.b) return false;
            i = (i + 1) & mask;
        }
        slots_[i] = k;
        ++size_;
        return true;
    }

private:
    void Grow() {
        std::vector<Key> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Key{0, 0});
        size_t mask = slots_.size() - 1;
        for (const Key& k : old) {
            if (k.a == 0) continue;
            size_t i = k.a & mask;
            while (slots_[i].a != 0) i = (i + 1) & mask;
            slots_[i] = k;
        }
    }
    std::vector<Key> slots_;
    size_t size_ = 0;
};

// Cards that could be brought into play soon: the pool and every face-up card of the columns.
uint64_t AvailableCards(const Position& p) {
    uint64_t m = p.talon;
    for (const Column& k : p.col)
        for (int i = k.fd; i < k.n; ++i) m |= 1ULL << k.cards[i];
    return m;
}

bool KingToPlace(const Position& p) {
    for (int s = 0; s < kFoundations; ++s)
        if (p.talon & (1ULL << (48 + s))) return true;
    for (const Column& k : p.col)
        for (int i = 1; i < k.n; ++i)
            if (CardRank(k.cards[i]) == 13) return true;
    return false;
}

// A card brought from the pool or from home into a column only adds a base there. It can carry
// something as long as a card of the chain below it (the other colour one rank lower, its own
// colour two ranks lower, and so on) is not home: a home card of the chain can come back to carry
// a lower one that is behind. Once the whole chain is home the base is worth nothing.
bool CanEverBeBase(const Position& p, int card) {
    int r = CardRank(card);
    if (r == 1) return false;
    int k = CardColour(card);
    return p.found[1 - k] < r - 1 || p.found[3 - k] < r - 1 || p.found[k] < r - 2 || p.found[2 + k] < r - 2;
}

// The common case: a base is wanted soon only while one of the two cards that could lie on it
// directly is not home. The focused searches keep to it; the full search tries the rest last.
bool CanBeBaseSoon(const Position& p, int card) {
    int r = CardRank(card);
    if (r == 1) return false;
    int k = CardColour(card);
    return p.found[1 - k] < r - 1 || p.found[3 - k] < r - 1;
}

// Whether something could soon be put on the card: a run base that would turn a card over or empty
// its column, or a pool card of the next lower rank and other colour.
bool WantedAsBase(const Position& p, int card) {
    int r = CardRank(card);
    int k = CardColour(card);
    for (int s = 1 - k; s < kFoundations; s += 2) {
        int lower = (r - 2) * 4 + s;
        if (p.found[s] >= r - 1) continue;
        if (p.talon & (1ULL << lower)) return true;
        for (const Column& c : p.col)
            if (c.n > c.fd && c.cards[c.fd] == lower) return true;
    }
    return false;
}

// With `focused` set, moves that rarely help are left out: runs split off a face-up card that neither
// goes home nor takes the other card of the run's colour and rank, columns emptied with no king left to
// fill them, pool cards put on a column when no waiting run or pool card could follow them, and cards
// taken back from home that nothing could be put on. A win found so is a win; only the full search
// proves a loss.
int Generate(const Position& p, Scored* out, bool focused, uint64_t noise) {
    int n = 0;
    const uint64_t available = focused ? AvailableCards(p) : 0;
    auto add = [&](int score, AMove m) {
        if (n < kMaxMoves) out[n++] = Scored{score, m};
    };
    int firstEmpty = -1;
    for (int c = 0; c < kColumns; ++c)
        if (p.col[c].n == 0) {
            firstEmpty = c;
            break;
        }

    // Home moves that were not safe.
    for (int s = 0; s < kFoundations; ++s) {
        if (p.found[s] >= 13) continue;
        int card = p.found[s] * 4 + s;
        if (p.talon & (1ULL << card))
            add(900, AMove{AKind::TalonToFoundation, 0, 0, 0, static_cast<uint8_t>(card)});
        for (int c = 0; c < kColumns; ++c) {
            const Column& k = p.col[c];
            if (k.n > k.fd && k.cards[k.n - 1] == card) {
                int score = (k.n - 1 == k.fd && k.fd > 0) ? 1000 + k.fd : 850;
                add(score, AMove{AKind::TableauToFoundation, static_cast<uint8_t>(c), 0, 0,
                                 static_cast<uint8_t>(card)});
            }
        }
    }

    const bool kingToPlace = !focused || KingToPlace(p);
    // Runs between columns.
    for (int a = 0; a < kColumns; ++a) {
        const Column& s = p.col[a];
        for (int i = s.fd; i < s.n; ++i) {
            int card = s.cards[i];
            bool king = CardRank(card) == 13;
            int score;
            if (i == s.fd && s.fd > 0) {
                score = 800 + s.fd * 10;
            } else if (i == 0) {
                if (!kingToPlace) continue;
                score = 500;  // empties the column
            } else {
                int below = s.cards[i - 1];
                bool homeNext = p.found[CardSuit(below)] + 1 == CardRank(below);
                if (focused && !homeNext && !(available & (1ULL << (card ^ 2)))) continue;
                score = homeNext ? 600 : 100;
            }
            for (int b = 0; b < kColumns; ++b) {
                if (b == a) continue;
                if (p.col[b].n == 0) {
                    if (!king || i == 0 || b != firstEmpty) continue;
                    add(score + 5,
                        AMove{AKind::TableauToTableau, static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(i), static_cast<uint8_t>(card)});
                } else if (p.Fits(b, card)) {
                    add(score,
                        AMove{AKind::TableauToTableau, static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(i), static_cast<uint8_t>(card)});
                }
            }
        }
    }

    // Pool cards onto columns.
    for (int b = 0; b < kColumns; ++b) {
        const Column& t = p.col[b];
        if (t.n == 0) {
            if (b != firstEmpty) continue;
            for (int s = 0; s < kFoundations; ++s) {
                int king = 48 + s;
                if (p.talon & (1ULL << king))
                    add(450, AMove{AKind::TalonToTableau, 0, static_cast<uint8_t>(b), 0,
                                   static_cast<uint8_t>(king)});
            }
            continue;
        }
        int top = t.cards[t.n - 1];
        int r = CardRank(top);
        if (r < 2) continue;
        int k = CardColour(top);
        for (int s = 1 - k; s < kFoundations; s += 2) {
            int card = (r - 2) * 4 + s;
            if (!(p.talon & (1ULL << card)) || !CanEverBeBase(p, card)) continue;
            const bool soon = CanBeBaseSoon(p, card);
            if (focused && !(soon && WantedAsBase(p, card))) continue;
            add(soon ? 400 : 30,
                AMove{AKind::TalonToTableau, 0, static_cast<uint8_t>(b), 0, static_cast<uint8_t>(card)});
        }
    }

    // Cards back from the foundations.
    for (int s = 0; s < kFoundations; ++s) {
        if (p.found[s] < 2) continue;
        int card = (p.found[s] - 1) * 4 + s;
        if (!CanEverBeBase(p, card)) continue;
        const bool soon = CanBeBaseSoon(p, card);
        if (focused && !soon) continue;
        if (focused) {
            // Worth it only when a card of the next lower rank and other colour could then be put on it.
            int lower = (CardRank(card) - 2) * 4 + (1 - (s & 1));
            if (!(available & ((1ULL << lower) | (1ULL << (lower ^ 2))))) continue;
        }
        for (int b = 0; b < kColumns; ++b) {
            if (p.col[b].n == 0 && (CardRank(card) != 13 || b != firstEmpty)) continue;
            if (p.Fits(b, card))
                add(soon ? 50 : 20, AMove{AKind::FoundationToTableau, static_cast<uint8_t>(s),
                                          static_cast<uint8_t>(b), 0, static_cast<uint8_t>(card)});
        }
    }

    if (noise != 0) {
        // Restarts shake the order among moves of similar worth.
        uint64_t r = noise;
        for (int i = 0; i < n; ++i) {
            r = Mix(r + static_cast<uint64_t>(out[i].move.card) * 131 + out[i].move.b);
            out[i].score += static_cast<int>(r % 160);
        }
    }
    std::stable_sort(out, out + n, [](const Scored& x, const Scored& y) { return x.score > y.score; });
    return n;
}

struct Frame {
    Frame() {}  // the move array is filled by Generate; leave it uninitialised
    Position pos;
    Scored moves[kMaxMoves];
    int count = 0;
    int next = 0;
    size_t lineStart = 0;
};

Position Initial(const Deal& deal) {
    Position p;
    for (int c = 0; c < kColumns; ++c) {
        Column& k = p.col[c];
        k.n = static_cast<uint8_t>(kColumns - c);
        k.fd = static_cast<uint8_t>(k.n - 1);
        for (int r = 0; r < k.n; ++r) k.cards[r] = deal[DealIndex(c, r)];
    }
    for (int i = kTableauCards; i < kDeckSize; ++i) p.talon |= 1ULL << deal[i];
    return p;
}

// Turns the search line into table moves, drawing and recycling the real stock as needed.
bool Expand(const Deal& deal, const std::vector<AMove>& line, std::vector<Move>& out) {
    TableReplay table(deal);
    auto play = [&](const Move& m) {
        if (!table.Apply(m)) return false;
        out.push_back(m);
        return true;
    };
    auto bringToWaste = [&](int card) {
        // At most one recycle is needed: the card is either ahead in the stock or behind in the waste.
        for (int guard = 0; guard < 2 * kDeckSize + 2; ++guard) {
            if (!table.Waste().empty() && table.Waste().back() == card) return true;
            if (table.Stock().empty()) {
                if (!play(Move{MoveKind::Recycle})) return false;
            } else if (!play(Move{MoveKind::Draw})) {
                return false;
            }
        }
        return false;
    };
    for (const AMove& m : line) {
        bool ok = true;
        switch (m.kind) {
            case AKind::TalonToFoundation:
                ok = bringToWaste(m.card) && play(Move{MoveKind::WasteToFoundation, -1, -1, -1, m.card});
                break;
            case AKind::TalonToTableau:
                ok = bringToWaste(m.card) &&
                     play(Move{MoveKind::WasteToTableau, -1, static_cast<int8_t>(m.b), -1, m.card});
                break;
            case AKind::TableauToFoundation:
                ok = play(Move{MoveKind::TableauToFoundation, static_cast<int8_t>(m.a), -1, -1, m.card});
                break;
            case AKind::TableauToTableau:
                ok = play(Move{MoveKind::TableauToTableau, static_cast<int8_t>(m.a), static_cast<int8_t>(m.b),
                               static_cast<int8_t>(m.idx), m.card});
                break;
            case AKind::FoundationToTableau:
                ok = play(Move{MoveKind::FoundationToTableau, static_cast<int8_t>(m.a),
                               static_cast<int8_t>(m.b), -1, m.card});
                break;
        }
        if (!ok) return false;
    }
    return table.IsWon();
}

}  // namespace

struct KlondikeSolver::Impl {
    Outcome Search(const Deal& deal, bool focused, uint64_t noise, uint64_t budget, SolveResult& result);

    SolverOptions options;
    KeySet seen;
    std::vector<Frame> frames;
    std::vector<AMove> line;
};

KlondikeSolver::KlondikeSolver(SolverOptions options) : impl_(new Impl) { impl_->options = options; }
KlondikeSolver::~KlondikeSolver() { delete impl_; }

SolveResult KlondikeSolver::Solve(const Deal& deal) {
    // Depth-first search times are heavy-tailed, so focused searches are restarted with growing budgets
    // and shaken move orders; whatever is left goes to one full search, which finds a win the focused
    // ones missed or proves the deal lost.
    const uint64_t budget = impl_->options.nodeBudget;
    const uint64_t focusedShare = budget / 2;
    uint64_t used = 0;
    SolveResult result;
    uint64_t slice = std::max<uint64_t>(2000, budget / 256);
    for (uint64_t attempt = 0; used < focusedShare; ++attempt) {
        uint64_t b = std::min(slice, focusedShare - used);
        Outcome o = impl_->Search(deal, true, attempt == 0 ? 0 : attempt * 0x9e3779b97f4a7c15ULL, b, result);
        used += result.nodes;
        if (o == Outcome::Won) {
            result.nodes = used;
            return result;
        }
        if (result.nodes < b) break;  // the focused space ran dry: shaking the order will not help
        slice *= 2;
    }
    Outcome o = impl_->Search(deal, false, 0, budget - std::min(budget, used), result);
    result.nodes += used;
    result.outcome = o;
    return result;
}

Outcome KlondikeSolver::Impl::Search(const Deal& deal, bool focused, uint64_t noise, uint64_t budget,
                                     SolveResult& result) {
    seen.Clear();
    frames.clear();
    line.clear();
    result = SolveResult{};

    auto finish = [&](Position& p) {
        FinishHome(p, line);
        result.searchMoves = static_cast<int>(line.size());
        if (Expand(deal, line, result.moves)) {
            result.outcome = Outcome::Won;
        } else {
            result.moves.clear();
            result.outcome = Outcome::Unknown;  // never expected: the line failed its own replay
        }
        return result.outcome;
    };
    auto push = [&](const Position& p, size_t lineStart) {
        frames.emplace_back();
        Frame& f = frames.back();
        f.pos = p;
        f.count = Generate(p, f.moves, focused, noise != 0 ? Mix(noise ^ f.pos.talon ^ frames.size()) : 0);
        f.next = 0;
        f.lineStart = lineStart;
    };

    Position root = Initial(deal);
    ApplySafeMoves(root, line);
    if (root.AllHome() || root.NothingHidden()) return finish(root);
    seen.Insert(HashPosition(root));
    result.nodes = 1;
    push(root, 0);

    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next == top.count) {
            line.resize(top.lineStart);
            frames.pop_back();
            continue;
        }
        const AMove m = top.moves[top.next++].move;
        Position child = top.pos;
        size_t lineStart = line.size();
        Apply(child, m);
        line.push_back(m);
        ApplySafeMoves(child, line);
        if (child.AllHome() || child.NothingHidden()) return finish(child);
        if (!seen.Insert(HashPosition(child))) {
            line.resize(lineStart);
            continue;
        }
        if (++result.nodes > budget) return result.outcome = Outcome::Unknown;
        push(child, lineStart);
    }
    return result.outcome = focused ? Outcome::Unknown : Outcome::Lost;
}

// ---------------------------------------------------------------------------------------------------

std::string CardName(int id) {
    if (id < 0 || id >= kDeckSize) return "?";
    return std::string(kRankNames[CardRank(id)]) + kSuitNames[CardSuit(id)];
}

bool IsPermutation(const std::vector<int>& ids) {
    if (ids.size() != kDeckSize) return false;
    std::array<bool, kDeckSize> seen{};
    for (int id : ids) {
        if (id < 0 || id >= kDeckSize || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

std::optional<Deal> ParseDeal(std::string_view text) {
    std::vector<int> ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        int value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        ids.push_back(value);
        if (ids.size() > kDeckSize) return std::nullopt;
        start = end + 1;
    }
    if (!IsPermutation(ids)) return std::nullopt;
    Deal deal;
    for (int i = 0; i < kDeckSize; ++i) deal[i] = static_cast<uint8_t>(ids[i]);
    return deal;
}

std::string FormatDeal(const Deal& deal) {
    std::string out;
    for (int i = 0; i < kDeckSize; ++i) {
        if (i) out += '|';
        out += std::to_string(deal[i]);
    }
    return out;
}

Deal RandomDeal(uint64_t seed) {
    // Own Fisher-Yates over splitmix64 so the same seed gives the same deal with every library.
    Deal deal;
    for (int i = 0; i < kDeckSize; ++i) deal[i] = static_cast<uint8_t>(i);
    uint64_t state = seed;
    for (int i = kDeckSize - 1; i > 0; --i) {
        state += 0x9e3779b97f4a7c15ULL;
        uint64_t r = Mix(state);
        int j = static_cast<int>(r % static_cast<uint64_t>(i + 1));
        std::swap(deal[i], deal[j]);
    }
    return deal;
}

std::string ToString(const Move& m) {
    switch (m.kind) {
        case MoveKind::Draw:
            return "D";
        case MoveKind::Recycle:
            return "R";
        case MoveKind::WasteToFoundation:
            return "W>F";
        case MoveKind::WasteToTableau:
            return "W>T" + std::to_string(m.to);
        case MoveKind::TableauToFoundation:
            return "T" + std::to_string(m.from) + ">F";
        case MoveKind::TableauToTableau:
            return "T" + std::to_string(m.from) + ":" + std::to_string(m.row) + ">T" + std::to_string(m.to);
        case MoveKind::FoundationToTableau:
            return "F" + std::to_string(m.from) + ">T" + std::to_string(m.to);
    }
    return "?";
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            return "winnable";
        case Outcome::Lost:
            return "lost";
        case Outcome::Unknown:
            return "unknown";
    }
    return "unknown";
}

// ---------------------------------------------------------------------------------------------------

TableReplay::TableReplay(const Deal& deal) {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kColumns - c; ++r) columns_[c].push_back(deal[DealIndex(c, r)]);
        faceDown_[c] = kColumns - c - 1;
    }
    for (int i = kDeckSize - 1; i >= kTableauCards; --i) stock_.push_back(deal[i]);
}

bool TableReplay::Accepts(int column, int card) const {
    const auto& k = columns_[column];
    if (k.empty()) return CardRank(card) == 13;
    int top = k.back();
    return CardRank(card) + 1 == CardRank(top) && CardColour(card) != CardColour(top);
}

void TableReplay::Uncover(int column) {
    int n = static_cast<int>(columns_[column].size());
    if (n > 0 && faceDown_[column] == n) faceDown_[column] = n - 1;
}

bool TableReplay::Apply(const Move& m) {
    auto validColumn = [](int c) { return c >= 0 && c < kColumns; };
    switch (m.kind) {
        case MoveKind::Draw:
            if (stock_.empty()) return false;
            waste_.push_back(stock_.back());
            stock_.pop_back();
            return true;
        case MoveKind::Recycle:
            if (!stock_.empty() || waste_.empty()) return false;
            stock_.assign(waste_.rbegin(), waste_.rend());
            waste_.clear();
            return true;
        case MoveKind::WasteToFoundation: {
            if (waste_.empty()) return false;
            int card = waste_.back();
            if (foundation_[CardSuit(card)] + 1 != CardRank(card)) return false;
            foundation_[CardSuit(card)]++;
            waste_.pop_back();
            return true;
        }
        case MoveKind::WasteToTableau: {
            if (waste_.empty() || !validColumn(m.to)) return false;
            int card = waste_.back();
            if (!Accepts(m.to, card)) return false;
            columns_[m.to].push_back(static_cast<uint8_t>(card));
            waste_.pop_back();
            return true;
        }
        case MoveKind::TableauToFoundation: {
            if (!validColumn(m.from) || columns_[m.from].empty()) return false;
            int card = columns_[m.from].back();
            if (faceDown_[m.from] >= static_cast<int>(columns_[m.from].size())) return false;
            if (foundation_[CardSuit(card)] + 1 != CardRank(card)) return false;
            foundation_[CardSuit(card)]++;
            columns_[m.from].pop_back();
            Uncover(m.from);
            return true;
        }
        case MoveKind::TableauToTableau: {
            if (!validColumn(m.from) || !validColumn(m.to) || m.from == m.to) return false;
            auto& s = columns_[m.from];
            if (m.row < faceDown_[m.from] || m.row >= static_cast<int>(s.size())) return false;
            if (!Accepts(m.to, s[m.row])) return false;
            columns_[m.to].insert(columns_[m.to].end(), s.begin() + m.row, s.end());
            s.resize(m.row);
            Uncover(m.from);
            return true;
        }
        case MoveKind::FoundationToTableau: {
            if (m.from < 0 || m.from >= kFoundations || !validColumn(m.to)) return false;
            int rank = foundation_[m.from];
            if (rank == 0) return false;
            int card = (rank - 1) * 4 + m.from;
            if (!Accepts(m.to, card)) return false;
            columns_[m.to].push_back(static_cast<uint8_t>(card));
            foundation_[m.from]--;
            return true;
        }
    }
    return false;
}

bool TableReplay::IsWon() const {
    for (int f : foundation_)
        if (f != 13) return false;
    return true;
}

bool ReplayWins(const Deal& deal, const std::vector<Move>& moves) {
    TableReplay table(deal);
    for (const Move& m : moves)
        if (!table.Apply(m)) return false;
    return table.IsWon();
}

}  // namespace sol::solver
