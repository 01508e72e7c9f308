/*
 * Loads the shipped deal table once for the suite and checks it as data, as input for the game's
 * own reader and as playable hands. The suite set-up splits the file into raw lines and parsed
 * rows, and the tests only read those two lists. Rows keep the file's order, which the comparison
 * with the game's reader depends on. The last two tests play samples, one with the blind player
 * and one with the full solver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "foundation/csv/kp_csv_util.h"
#include "tools/dealgen/blind_player.h"
#include "tools/dealgen/deal_rating.h"
#include "tools/solver/klondike_solver.h"

namespace sol::solver {
namespace {

struct HandRow {
    int id;
    int difficulty;
    std::string handInfo;
    int line;
};

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep)) out.push_back(part);
    // getline yields nothing after a final separator, so "1,2," would give two cells. This adds
    // the empty third one, and a row with an empty last cell still counts three.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

class ShippedHandTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Binary mode keeps carriage returns in the text, so the layout test can see them on
        // platforms that translate line ends.
        std::ifstream f(std::string(SOL_SOURCE_DIR) + "/content/tables/handDatabase.csv", std::ios::binary);
        ASSERT_TRUE(f) << "content/tables/handDatabase.csv is missing";
        std::stringstream buf;
        buf << f.rdbuf();
        lines_ = Split(buf.str(), '\n');
        for (size_t i = 3; i < lines_.size(); ++i) {
            if (lines_[i].empty() && i + 1 == lines_.size()) continue;  // the final line end
            auto cells = Split(lines_[i], ',');
            ASSERT_EQ(cells.size(), 3u) << "line " << i << ": " << lines_[i];
            rows_.push_back(HandRow{std::stoi(cells[0]), std::stoi(cells[1]), cells[2], static_cast<int>(i)});
        }
    }
    static std::vector<std::string> lines_;
    static std::vector<HandRow> rows_;
};
std::vector<std::string> ShippedHandTable::lines_;
std::vector<HandRow> ShippedHandTable::rows_;

TEST_F(ShippedHandTable, HasTheTableLayout) {
    ASSERT_GE(lines_.size(), 4u);
    EXPECT_EQ(lines_[0], "hand_id,difficult,hand_info");
    for (const std::string& line : lines_) {
        EXPECT_EQ(line.find('\r'), std::string::npos);
        // Split knows nothing of quoted cells, so a quote with a comma inside would break the cell
        // count.
        EXPECT_EQ(line.find('"'), std::string::npos);
    }
}

TEST_F(ShippedHandTable, EveryDealIsAPermutationWithAUniqueId) {
    std::set<int> ids;
    for (const HandRow& row : rows_) {
        EXPECT_TRUE(ParseDeal(row.handInfo)) << "line " << row.line;
        EXPECT_GT(row.id, 0) << "line " << row.line;
        EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id " << row.id;
    }
}

TEST_F(ShippedHandTable, HoldsAtLeast400DealsOfEachDifficulty) {
    std::map<int, int> counts;
    for (const HandRow& row : rows_) counts[row.difficulty]++;
    for (int d = 0; d < dealgen::kDifficultyLevels; ++d) EXPECT_GE(counts[d], 400) << "difficulty " << d;
    // Reading counts[d] above created an entry for each level, even at zero. The size can
    // therefore only differ when a row has a difficulty outside the range.
    EXPECT_EQ(counts.size(), static_cast<size_t>(dealgen::kDifficultyLevels));  // nothing outside 0-10
}

TEST_F(ShippedHandTable, TheGamesTableReaderReadsEveryRow) {
    const std::string text =
        KPCSVUtil::GetDiskCsvContent(std::string(SOL_SOURCE_DIR) + "/content/tables/handDatabase.csv");
    const auto models = KPCSVUtil::ModelListWithContent<HandsModel>(text, 3, "handDatabase");
    ASSERT_EQ(models.size(), rows_.size());
    for (size_t i = 0; i < models.size(); i += 97) {
        EXPECT_EQ(models[i].handID, rows_[i].id);
        EXPECT_EQ(models[i].difficult, rows_[i].difficulty);
        EXPECT_EQ(models[i].handInfo, rows_[i].handInfo);
    }
}

TEST_F(ShippedHandTable, EasyHandsAreWonByTheBlindPlayerAndHardOnesAreNot) {
    // The rating's own numbers: seed 20261230 ^ id and 100 plays, as the generator ran them.
    std::map<int, std::vector<double>> shares;
    for (const HandRow& row : rows_) {
        // The first test short-circuits, so shares gets entries for 0, 5 and 10 only. Each takes
        // its first eight rows in file order.
        if ((row.difficulty != 0 && row.difficulty != 5 && row.difficulty != 10) ||
            shares[row.difficulty].size() >= 8)
            continue;
        // The seed differs by row but is fixed: id 3 gives 20261230 ^ 3 = 20261229.
        shares[row.difficulty].push_back(dealgen::BlindWinShare(*ParseDeal(row.handInfo), 100,
                                                                20261230ULL ^ static_cast<uint64_t>(row.id)));
    }
    auto mean = [&](int d) {
        double sum = 0;
        for (double v : shares[d]) sum += v;
        return sum / static_cast<double>(shares[d].size());
    };
    EXPECT_GT(mean(0), 0.85);
    EXPECT_GT(mean(5), 0.3);
    EXPECT_LT(mean(5), 0.75);
    EXPECT_LT(mean(10), 0.05);
    // Stricter than the means: the worst easy hand must still beat the best hard one.
    for (double v : shares[0]) EXPECT_GT(v, *std::max_element(shares[10].begin(), shares[10].end()));
}

TEST_F(ShippedHandTable, ASampleOfEachDifficultyIsSolvedAgain) {
    std::map<int, std::vector<const HandRow*>> byDifficulty;
    // The pointers stay valid because rows_ no longer grows after the set-up.
    for (const HandRow& row : rows_) byDifficulty[row.difficulty].push_back(&row);
    KlondikeSolver solver(SolverOptions{500'000});
    for (auto& [difficulty, rows] : byDifficulty) {
        for (size_t k = 0; k < 3 && !rows.empty(); ++k) {
            // Picks fixed, scattered rows: k = 1 at difficulty 2 with 400 rows gives (7919 + 62) %
            // 400 = 381.
            const HandRow& row = *rows[(k * 7919 + static_cast<size_t>(difficulty) * 31) % rows.size()];
            Deal deal = *ParseDeal(row.handInfo);
            SolveResult r = solver.Solve(deal);
            ASSERT_EQ(r.outcome, Outcome::Won) << "hand " << row.id;
            EXPECT_TRUE(ReplayWins(deal, r.moves)) << "hand " << row.id;
        }
    }
}

}  // namespace
}  // namespace sol::solver
