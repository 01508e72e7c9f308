#pragma once
// Klondike solver for draw one with unlimited recycles, seeing every card.
// Self-contained: no engine, no game code, so tests, the deal generator and the CLI link it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sol::solver {

constexpr int kDeckSize = 52;
constexpr int kColumns = 7;
constexpr int kFoundations = 4;
constexpr int kTableauCards = 28;

// Card ids as the game uses them: id = (rank - 1) * 4 + (suit - 1), suits Spade, Heart, Club, Diamond.
inline int CardRank(int id) { return id / 4 + 1; }
inline int CardSuit(int id) { return id % 4; }
inline int CardColour(int id) { return id & 1; }  // 0 black, 1 red
std::string CardName(int id);                     // "AS", "10H", "KD"

// Cards in deal order. Index i < 28 goes to the tableau in passes (see DealIndex); 28 is the top of the
// stock, 51 its bottom.
using Deal = std::array<uint8_t, kDeckSize>;

// Deal index of the card in column c at row r (r < 7 - c): pass a = r + c + 1 starts at a(a-1)/2.
inline int DealIndex(int column, int row) {
    int pass = row + column + 1;
    return pass * (pass - 1) / 2 + column;
}

// Parses 52 ids joined with "|"; nullopt unless it is a permutation of 0..51.
std::optional<Deal> ParseDeal(std::string_view text);
std::string FormatDeal(const Deal& deal);
bool IsPermutation(const std::vector<int>& ids);
// Uniform shuffle from a 64-bit seed (deterministic on every platform).
Deal RandomDeal(uint64_t seed);

// One move as the player makes it on the table.
enum class MoveKind : uint8_t {
    Draw,                 // top stock card to the waste
    Recycle,              // empty stock: the waste turned back into the stock
    WasteToFoundation,    // waste top to its suit's foundation
    WasteToTableau,       // waste top onto column `to`
    TableauToFoundation,  // top of column `from` to its suit's foundation
    TableauToTableau,     // cards of column `from` from row `row` up onto column `to`
    FoundationToTableau,  // top of the foundation of suit `from` onto column `to`
};

struct Move {
    MoveKind kind = MoveKind::Draw;
    int8_t from = -1;
    int8_t to = -1;
    int8_t row = -1;
    uint8_t card = 0;  // the moved card (the first of a run); unused for Draw and Recycle
};

std::string ToString(const Move& move);  // "D", "R", "W>F", "W>T3", "T2>F", "T2:4>T5", "F1>T3"

enum class Outcome { Won, Lost, Unknown };
const char* OutcomeName(Outcome outcome);  // "winnable", "lost", "unknown"

struct SolveResult {
    Outcome outcome = Outcome::Unknown;
    std::vector<Move> moves;  // the winning line in table moves when Won
    uint64_t nodes = 0;       // positions expanded
    int searchMoves = 0;      // moves of the winning line with the stock abstracted away
};

struct SolverOptions {
    uint64_t nodeBudget = 2'000'000;
};

class KlondikeSolver {
public:
    explicit KlondikeSolver(SolverOptions options = {});
    ~KlondikeSolver();
    KlondikeSolver(const KlondikeSolver&) = delete;
    KlondikeSolver& operator=(const KlondikeSolver&) = delete;

    SolveResult Solve(const Deal& deal);

private:
    struct Impl;
    Impl* impl_;
};

// A faithful table of one deal: applies table moves with every rule checked; used to check a line.
class TableReplay {
public:
    explicit TableReplay(const Deal& deal);
    bool Apply(const Move& move);  // false (and no change) when the move is illegal
    bool IsWon() const;
    int FoundationRank(int suit) const { return foundation_[suit]; }
    const std::vector<uint8_t>& Column(int c) const { return columns_[c]; }
    int FaceDown(int c) const { return faceDown_[c]; }
    const std::vector<uint8_t>& Stock() const { return stock_; }  // top last
    const std::vector<uint8_t>& Waste() const { return waste_; }  // top last

private:
    bool Accepts(int column, int card) const;
    void Uncover(int column);

    std::array<std::vector<uint8_t>, kColumns> columns_;
    std::array<int, kColumns> faceDown_{};
    std::array<int, kFoundations> foundation_{};
    std::vector<uint8_t> stock_;
    std::vector<uint8_t> waste_;
};

// Replays a line from the deal; true when every move is legal and the game ends won.
bool ReplayWins(const Deal& deal, const std::vector<Move>& moves);

}  // namespace sol::solver
