#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flow_screens.hpp"
#include "views/end_of_game_scoring.hpp"
#include "views/game_table.hpp"
#include "views/scoring_system.hpp"

namespace tally::testing {
namespace {

// "10H JH QH KH AH / ..." : five rows of five cards, rank then suit.
std::array<int, 26> TableOf(const std::string& text) {
  static const std::string kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static const std::string kSuits = "HDCS";
  std::array<int, 26> table{};
  std::istringstream in(text);
  std::string word;
  int position = 0;
  while (in >> word) {
    if (word == "/") continue;
    const std::string rank = word.substr(0, word.size() - 1);
    const auto suit = kSuits.find(word.back());
    int r = 0;
    while (kRanks[r] != rank) ++r;
    table[static_cast<std::size_t>(++position)] = static_cast<int>(suit) * 13 + r + 1;
  }
  EXPECT_EQ(position, 25) << text;
  return table;
}

// Every card of a full table once.
void ExpectDistinct(const std::array<int, 26>& table) {
  std::array<int, 53> seen{};
  for (int p = 1; p <= 25; ++p) {
    const int card = table[static_cast<std::size_t>(p)];
    ASSERT_TRUE(card >= 1 && card <= 52);
    EXPECT_EQ(++seen[static_cast<std::size_t>(card)], 1) << "card " << card << " twice";
  }
}

// A random sequence whose shuffle deals the table's cards in position
// order: the card of position 1 on the first turn, from slot 25, and so on.
std::function<double()> RiggedShuffle(const std::array<int, 26>& table) {
  std::array<int, 53> slots{};
  for (int i = 1; i <= 52; ++i) slots[static_cast<std::size_t>(i)] = i;
  std::vector<double> draws;
  const auto slot_draw = [](int slot) { return (slot - 0.5) / 52.0; };
  for (int p = 1; p <= 25; ++p) {
    const int target = 26 - p;
    int from = 1;
    while (slots[static_cast<std::size_t>(from)] != table[static_cast<std::size_t>(p)]) ++from;
    std::swap(slots[static_cast<std::size_t>(target)], slots[static_cast<std::size_t>(from)]);
    draws.push_back(slot_draw(target));
    draws.push_back(slot_draw(from));
  }
  while (draws.size() < 312) draws.push_back(slot_draw(1));  // slot 1 with itself: no change
  return [draws, next = std::size_t{0}]() mutable { return draws.at(next++); };
}

struct ScoredCase {
  const char* name;
  const char* table;
  std::vector<std::pair<int, int>> lines;  // (screen row, category) that the table must show
};

void PrintTo(const ScoredCase& c, std::ostream* os) { *os << c.name; }

class ScoredTable : public FlowGame, public ::testing::WithParamInterface<std::tuple<ScoredCase, const char*>> {
 protected:
  // Deals the table, places every card in position order, scores.
  int PlayAndScore(const std::array<int, 26>& table, const std::string& system) {
    Boot();
    console.UseRandomSource(RiggedShuffle(table));
    so_far = GameSoFar{};
    so_far.system = system;
    for (int p = 1; p <= 25; ++p) {
      so_far.dealt[static_cast<std::size_t>(26 - p)] = table[static_cast<std::size_t>(p)];
      so_far.placed.push_back(p);
      M().Keys(std::to_string(p) + "\r");
    }
    EXPECT_EQ(RunGame(system), GameOutcome::kCompleted);
    return ComputeScores(console, settings.colours, game);
  }
};

TEST_P(ScoredTable, NamesPointsAndTotal) {
  const auto& [c, system] = GetParam();
  const auto table = TableOf(c.table);
  ExpectDistinct(table);
  const int total = PlayAndScore(table, system);

  ExpectedScreen e = PlayScreenModel(settings.colours, so_far, "25");
  const int expected_total = AddScoredBox(e, settings.colours, system, table);
  EXPECT_TRUE(SameScreen(M(), e)) << c.name;
  EXPECT_EQ(total, expected_total);
  for (const auto& [row, category] : c.lines) {
    EXPECT_EQ(M().Text(row, 14, 28), kHandNamesShown[static_cast<std::size_t>(category)]) << c.name << " row " << row;
    EXPECT_EQ(M().Text(row, 34, 36), Field("%3d", PointsOf(system, category))) << c.name << " row " << row;
  }
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(game.table[static_cast<std::size_t>(p)], table[static_cast<std::size_t>(p)]);
}

const ScoredCase kScoredCases[] = {
    {"the best five",
     "10H JH QH KH AH / 9S 10S JS QS KS / 2C 2D 2S 2H 5D / 3C 3D 3S 7D 7C / 4D 6D 8D JD AD",
     {{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}}},
    {"the other five",
     "5H 6C 7S 8D 9H / QC QD QS 2H 4C / JC JD 3H 3S KD / 10C 10D 4H 6S 8C / 2S 5C 7H 9C KC",
     {{11, 6}, {12, 7}, {13, 8}, {14, 9}, {15, 10}}},
    {"aces high only",
     "AC 2D 3H 4D 5C / AS 2S 3S 4S 5S / JH QD KC AH 2H / 10H JC QS KD AD / 6H 6D 6C 6S 9D",
     {{11, 10}, {12, 5}, {13, 10}, {14, 6}, {15, 3}}},
    {"nothing anywhere",
     "6S 4D 7C 5D 2H / 5C 6H 8C 10C 7H / 9C 8S 6C JS 3S / AC KS 2D 3D 9S / QS 3C AH 4H JC",
     {{11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}, {20, 10}}},
    {"a card in two flushes",
     "2H 5H 9H JH KH / 4H 3C 4C 5C 6D / 7H 7C 8C 9C 10D / QH JC QC KC AD / AH 2S 3S 4S 5S",
     {{11, 5}, {16, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Tables, ScoredTable,
                         ::testing::Combine(::testing::ValuesIn(kScoredCases), ::testing::Values("A", "E")),
                         [](const auto& param_info) {
                           return "table" + std::to_string(param_info.index / 2) + std::get<1>(param_info.param);
                         });

TEST_F(ScoredTable, NothingAnywhereScoresZero) {
  PlayAndScore(TableOf(kScoredCases[3].table), "A");
  ExpectCells(22, 19, "Total Score:", settings.colours.NormalAttribute);
  ExpectCells(22, 34, "  0", settings.colours.NormalAttribute);
}

TEST_F(ScoredTable, TheSameRoyalFlushScoresByTheChosenSystem) {
  const auto table = TableOf(kScoredCases[0].table);
  PlayAndScore(table, "A");
  EXPECT_EQ(M().Text(11, 4, 8), "Row 1");
  EXPECT_EQ(M().Text(11, 34, 36), "100");
  PlayAndScore(table, "E");
  EXPECT_EQ(M().Text(11, 34, 36), " 30");
}

TEST_F(ScoredTable, ShowHandScoreWritesOneLineAndAddsItsPoints) {
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
  EXPECT_EQ(ShowHandScore(console, game, 13, 4, 40), 65);
  ExpectCells(13, 14, "  Full House   ", settings.colours.NormalAttribute);
  ExpectCells(13, 34, " 25", settings.colours.NormalAttribute);
  EXPECT_EQ(ShowHandScore(console, game, 20, 10, 65), 65);
  ExpectCells(20, 14, "    Nothing    ", settings.colours.NormalAttribute);
  ExpectCells(20, 34, "  0", settings.colours.NormalAttribute);
}

TEST_F(ScoredTable, PositionListKeepsTheChartHeadings) {
  BootFixed();
  EXPECT_FALSE(RunGame().has_value());
  DrawPositionList(console, settings.colours);
  ExpectedScreen e = PlayScreenModel(settings.colours, so_far);
  for (int row = 11; row <= 22; ++row) e.Put(row, 2, std::string(38, ' '), settings.colours.NormalAttribute);
  e.Put(9, 3, "Position", settings.colours.NormalAttribute);
  e.Put(10, 3, "--------", settings.colours.NormalAttribute);
  for (int n = 1; n <= 5; ++n) {
    e.Put(10 + n, 4, "Row " + std::to_string(n), settings.colours.NormalAttribute);
    e.Put(15 + n, 4, "Col " + std::to_string(n), settings.colours.NormalAttribute);
  }
  EXPECT_TRUE(SameScreen(M(), e));
}

}  // namespace
}  // namespace tally::testing
