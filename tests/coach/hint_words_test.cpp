#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "coach/hint_words.hpp"
#include "strategy/notation.hpp"
#include "strategy/players.hpp"
#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "support/values_disk.hpp"

namespace tally::coach {
namespace {

strategy::Board BoardOf(const std::string& table) {
  std::array<Card, 26> cells{};
  std::string error;
  EXPECT_TRUE(strategy::ParseTable(table, cells, error)) << error;
  strategy::Board board;
  for (int p = 1; p <= 25; ++p)
    if (cells[static_cast<std::size_t>(p)] != 0) board.Place(p, cells[static_cast<std::size_t>(p)]);
  return board;
}

Card CardOf(const char* text) {
  Card card = 0;
  std::string error;
  EXPECT_TRUE(strategy::ParseCard(text, card, error)) << error;
  return card;
}

// A reason speaks of what the card changes in the lines it joins, and of
// nothing that was there without it.
TEST(HintWords, AReasonIsWhatTheCardMakesOrDrawsTo) {
  struct Case {
    const char* table;
    const char* card;
    int position;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      // A two of spades beside a pair of tens: the pair is not its doing.
      {". . . . . / . . . . . / . . . . . / TS TH . . . / . . . . .", "2S", 18, {}},
      // The four makes its pair; the sixes in its column were there before.
      {"4S . . . . / . . . 6C . / . . . 6D . / . . . . . / . . . . .", "4H", 4, {"row 1: pair of fours"}},
      {"4S . . . . / . . . 6C . / . . . 6D . / . . . . . / . . . . .", "6H", 4,
       {"column 4: three of a kind", "row 1: straight draw"}},
      // Made hands before draws, whichever line they are in.
      {". . . KH . / 3S 7S . . . / . . . . . / . . . . . / . . . . .", "KS", 9,
       {"column 4: pair of kings", "row 2: flush draw in spades"}},
      {"KS KH 9D . . / . . . . . / . . . . . / . . . . . / . . . . .", "9C", 4, {"row 1: two pair"}},
      {"KS KH 9D 9C . / . . . . . / . . . . . / . . . . . / . . . . .", "2H", 5, {}},
      {"6S 6H 6C . . / . . . . . / . . . . . / . . . . . / . . . . .", "JD", 4, {}},
      // The ten of spades has no part in the twos of its column.
      {"AS KS QS JS . / . . . . 9D / . . . . 7D / . . . . 2C / . . . . 2D", "TS", 5, {"row 1: royal flush"}},
      {"AS KS QS JS . / . . . . 9D / . . . . 7D / . . . . 3C / . . . . 2D", "TH", 5, {"row 1: straight"}},
      {"AS . . . . / . . . . . / . . . . . / . . . . . / . . . . .", "2H", 25, {}},
      {"AS . . . . / . . . . . / . . . . . / . . . . . / . . . . .", "AH", 6, {"column 1: pair of aces"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacementReasons(BoardOf(c.table), CardOf(c.card), c.position), c.says)
        << c.table << " " << c.card << " at " << c.position;
  EXPECT_EQ(JoinedReasons({"column 4: pair of kings", "row 2: flush draw in spades"}),
            "column 4: pair of kings, row 2: flush draw in spades");
  EXPECT_EQ(JoinedReasons({}), "");
}

// Cells as good as each other get only the words they all share.
TEST(HintWords, TiedCellsAreSpokenOfAlike) {
  const strategy::Board board = BoardOf(". . . . . / . . . . . / . . 2H . . / . . . . . / . . . . .");
  struct Case {
    std::vector<int> tied;
    std::string says;
  };
  const Case cases[] = {
      {{12}, "row 3: pair of twos"},
      {{12, 11, 14}, "row 3: pair of twos"},
      {{12, 8, 18}, "row 3 or column 3: pair of twos"},
      {{8, 12, 3, 14}, "column 3 or row 3: pair of twos"},
      {{12, 1}, ""},  // one makes a pair, the other nothing: no words favour either
      {{1, 25}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HintReason(board, CardOf("2D"), c.tied), c.says) << c.says;
}

TEST(HintWords, CellsTieWhenTheirDifferenceIsWithinTheError) {
  auto estimate = [](int position, double expected, double error, bool exact = false) {
    strategy::PositionEstimate e;
    e.position = position;
    e.expected = expected;
    e.standard_error = error;
    e.exact = exact;
    e.samples = 100;
    return e;
  };
  struct Case {
    std::vector<strategy::PositionEstimate> estimates;
    std::vector<int> tied;
  };
  const Case cases[] = {
      {{estimate(7, 100, 1), estimate(5, 99.5, 1), estimate(3, 98.95, 0.5), estimate(1, 97, 1)}, {7, 3, 5}},
      {{estimate(7, 100, 0.1), estimate(5, 99, 0.1)}, {7}},
      {{estimate(7, 100, 1), estimate(3, 98.7, 0.5)}, {7}},  // 1.3 apart, the error of the difference 1.12
      {{estimate(9, 80, 0, true), estimate(2, 80, 0, true), estimate(4, 79.99, 0, true)}, {9, 2}},
      {{estimate(9, 80, 0, true)}, {9}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TiedBest(c.estimates), c.tied) << c.tied.size();
}

// With the expert's own estimates: on the first card every cell is as good
// as any other, and cells alike by the table's symmetry tie as well.
TEST(HintWords, TheExpertsEqualCellsTie) {
  std::string why;
  auto model = strategy::LoadStoredValues(TestValuesDisk(), strategy::AmericanPoints(), &why);
  ASSERT_TRUE(model.has_value()) << why;
  strategy::ExpertSettings settings;
  settings.budget_ms = 0.5;
  const auto expert = strategy::MakeExpertStrategy(*model, settings);

  strategy::Board empty;
  empty.See(CardOf("AH"));
  strategy::FastRandom random(1);
  std::vector<int> every(25);
  for (int p = 1; p <= 25; ++p) every[static_cast<std::size_t>(p - 1)] = p;
  std::vector<int> tied = TiedBest(expert->Advise(empty, CardOf("AH"), random));
  std::sort(tied.begin(), tied.end());
  EXPECT_EQ(tied, every);

  // The ace of hearts in a corner: the free cells of its column are alike,
  // and so are those of its row, so each group ties all or none.
  strategy::Board one = BoardOf("AH . . . . / . . . . . / . . . . . / . . . . . / . . . . .");
  one.See(CardOf("QH"));
  const std::vector<int> best = TiedBest(expert->Advise(one, CardOf("QH"), random));
  ASSERT_FALSE(best.empty());
  EXPECT_LT(best.size(), 24u) << "not every cell is as good as the best";
  for (const std::vector<int>& alike : {std::vector<int>{6, 11, 16, 21}, std::vector<int>{2, 3, 4, 5}}) {
    int in = 0;
    for (const int p : alike) in += std::count(best.begin(), best.end(), p) > 0;
    EXPECT_TRUE(in == 0 || in == static_cast<int>(alike.size())) << in << " of " << alike.size();
  }
  EXPECT_GT(best.size(), 1u) << "the best cell has others alike";
}

}  // namespace
}  // namespace tally::coach
