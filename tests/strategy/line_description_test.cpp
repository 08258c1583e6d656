#include <gtest/gtest.h>

#include <string>

#include "strategy/line_description.hpp"
#include "strategy/notation.hpp"

namespace tally::strategy {
namespace {

// A board with the cards of a table in the simulator's notation, placed in
// position order.
Board BoardOf(const std::string& table) {
  std::array<Card, 26> cells{};
  std::string error;
  EXPECT_TRUE(ParseTable(table, cells, error)) << error;
  Board board;
  for (int p = 1; p <= 25; ++p)
    if (cells[static_cast<std::size_t>(p)] != 0) board.Place(p, cells[static_cast<std::size_t>(p)]);
  return board;
}

Card CardOf(const char* text) {
  Card card = 0;
  std::string error;
  EXPECT_TRUE(ParseCard(text, card, error)) << error;
  return card;
}

const char* const kEmptyRows = " / . . . . . / . . . . . / . . . . . / . . . . .";

TEST(LineDescription, LinesAreNamedFromOne) {
  const std::pair<int, const char*> cases[] = {{0, "row 1"},    {2, "row 3"},    {4, "row 5"},
                                               {5, "column 1"}, {8, "column 4"}, {9, "column 5"}};
  for (const auto& [line, name] : cases) EXPECT_EQ(LineName(line), name) << line;
}

TEST(LineDescription, WhatALineMakesOrPromises) {
  struct Case {
    std::string table;
    int line;
    const char* says;
  };
  const Case cases[] = {
      // Full lines: the hand.
      {"AS KS QS JS TS" + std::string(kEmptyRows), 0, "royal flush"},
      {"9S KS QS JS TS" + std::string(kEmptyRows), 0, "straight flush"},
      {"2H 7H 9H JH KH" + std::string(kEmptyRows), 0, "flush"},
      {"5C 6D 7H 8S 9C" + std::string(kEmptyRows), 0, "straight"},
      {"KS KH 3D 3C 3H" + std::string(kEmptyRows), 0, "full house"},
      {"KS KH KD KC 2H" + std::string(kEmptyRows), 0, "four of a kind"},
      {"2S 2H 2D 9C JH" + std::string(kEmptyRows), 0, "three of a kind"},
      {"2S 2H 9D 9C JH" + std::string(kEmptyRows), 0, "two pair"},
      {"KS KH 4D 9C JH" + std::string(kEmptyRows), 0, "pair of kings"},
      {"2S 5H 9D JC KH" + std::string(kEmptyRows), 0, ""},
      {"AS 2D 3C 4H 5S" + std::string(kEmptyRows), 0, ""},  // the ace is high only
      // Open lines: what the cards hold.
      {"KS KH . . ." + std::string(kEmptyRows), 0, "pair of kings"},
      {"6S . 6H . 6D" + std::string(kEmptyRows), 0, "three of a kind"},
      {"QH QS . QD QC" + std::string(kEmptyRows), 0, "four of a kind"},
      {"3H 3D 8S 8C ." + std::string(kEmptyRows), 0, "two pair"},
      {"TS TH . . ." + std::string(kEmptyRows), 0, "pair of tens"},
      {"2S . 2D . ." + std::string(kEmptyRows), 0, "pair of twos"},
      // ... and what can still come.
      {"2H 9H . . ." + std::string(kEmptyRows), 0, "flush draw in hearts"},
      {"9C TC JC . ." + std::string(kEmptyRows), 0, "straight flush draw in clubs"},
      {"9C TD JC . ." + std::string(kEmptyRows), 0, "straight draw"},
      {"TD . AD . KD" + std::string(kEmptyRows), 0, "straight flush draw in diamonds"},
      {"2H 9D . . ." + std::string(kEmptyRows), 0, ""},
      {"AH 2D 3C . ." + std::string(kEmptyRows), 0, ""},  // no straight round the ace
      {"AS . . . ." + std::string(kEmptyRows), 0, ""},    // one card says nothing yet
      {". . . . ." + std::string(kEmptyRows), 0, ""},
      // Columns read down the table.
      {"KD . . . . / KC . . . . / 5H . . . . / . . . . . / . . . . .", 5, "pair of kings"},
      {". . . . 7S / . . . . 8S / . . . . . / . . . . 9S / . . . . TS", 9, "straight flush draw in spades"},
      {". . . . 7S / . . . . 8S / . . . . . / . . . . 9S / . . . . TS", 0, ""},
      // A draw that can no longer come is not one: every other heart is on
      // the table, so only the straight is left.
      {"2H 3H 5H . . / 4H 6H 7H 8H 9H / TH JH QH KH AH / . . . . . / . . . . .", 0, "straight draw"},
      // Every six is gone: 2-3-4-5 cannot be filled.
      {"2H 3D 4C 5S . / 6H 6D 6C 6S . / . . . . . / . . . . . / . . . . .", 0, ""},
      // Every straight flush through 9-10-J needs the eight or the queen of
      // clubs, which are gone.
      {"9C TC JC . . / 8C QC . . . / . . . . . / . . . . . / . . . . .", 0, "flush draw in clubs"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeLine(BoardOf(c.table), c.line), c.says) << c.table << " line " << c.line;
}

TEST(LineDescription, APlacementSaysWhatEachLineItFillsThenMakes) {
  struct Case {
    const char* table;
    const char* card;
    int position;
    const char* says;
  };
  const Case cases[] = {
      {". . . KH . / 3S 7S . . . / . . . . . / . . . . . / . . . . .", "KS", 9,
       "row 2: flush draw in spades, column 4: pair of kings"},
      {". . . KH . / 3S 7S . . . / . . . . . / . . . . . / . . . . .", "KS", 4, ""},  // taken
      {"AS . . . . / . . . . . / . . . . . / . . . . . / . . . . .", "AH", 2, "row 1: pair of aces"},
      {"AS . . . . / . . . . . / . . . . . / . . . . . / . . . . .", "AH", 6, "column 1: pair of aces"},
      {"AS . . . . / . . . . . / . . . . . / . . . . . / . . . . .", "2H", 25, ""},
      // Completing lines: the hands made.
      {"AS KS QS JS . / . . . . 9D / . . . . 7D / . . . . 2C / . . . . 2D", "TS", 5,
       "row 1: royal flush, column 5: pair of twos"},
      {"AS KS QS JS . / . . . . 9D / . . . . 7D / . . . . 3C / . . . . 2D", "TH", 5, "row 1: straight"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DescribePlacement(BoardOf(c.table), CardOf(c.card), c.position), c.says) << c.table << " " << c.card << " at " << c.position;
}

}  // namespace
}  // namespace tally::strategy
