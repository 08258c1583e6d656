#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/hand_evaluation.hpp"
#include "strategy/exact_ending.hpp"
#include "strategy/search.hpp"

namespace tally::strategy {
namespace {

// The plain full enumeration the solver must agree with: every unseen card
// next, every free cell for it, nothing merged, cached or skipped. Lines are
// classified by the engine's classifier, which equals EvaluateHand on every
// hand; a full table is also scored by EvaluateHand itself.
int FullTableScore(const Board& board, const PointsTable& points) {
  int total = 0;
  for (const LinePositions& line : kLinePositions) {
    const auto at = [&](int i) { return board.cells[static_cast<std::size_t>(line[static_cast<std::size_t>(i)])]; };
    total += points[static_cast<std::size_t>(EvaluateHand(at(0), at(1), at(2), at(3), at(4)))];
  }
  return total;
}

int LinePoints(const Line& line, Card card, const PointsTable& points) {
  return points[static_cast<std::size_t>(CategoryOfCodeSum(line.sum + kCardCodes[static_cast<std::size_t>(card)]))];
}

double PlainBest(const Board& board, Card card, const PointsTable& points);

double PlainAfter(const Board& board, const PointsTable& points) {
  if (board.FreeCount() == 0) return FullTableScore(board, points);
  double total = 0;
  int count = 0;
  if (board.FreeCount() == 1) {
    // The last card: the full lines as they are, and the two lines of the
    // last cell with each unseen card in it.
    const int last = std::countr_zero(board.free);
    const Line& row = board.lines[static_cast<std::size_t>(RowOf(last))];
    const Line& column = board.lines[static_cast<std::size_t>(ColumnOf(last))];
    for (Card next = 1; next <= 52; ++next) {
      if (!board.unseen.Contains(next)) continue;
      total += LinePoints(row, next, points) + LinePoints(column, next, points);
      ++count;
    }
    return TableScore(board, points) + total / count;
  }
  for (Card next = 1; next <= 52; ++next) {
    if (!board.unseen.Contains(next)) continue;
    total += PlainBest(board, next, points);
    ++count;
  }
  return total / count;
}

double PlainAt(const Board& board, Card card, int position, const PointsTable& points) {
  Board next = board;
  next.Place(position, card);
  return PlainAfter(next, points);
}

double PlainBest(const Board& board, Card card, const PointsTable& points) {
  double best = -1e300;
  for (int p = 1; p <= 25; ++p)
    if (board.cells[static_cast<std::size_t>(p)] == 0) best = std::max(best, PlainAt(board, card, p, points));
  return best;
}

// A table with the cells of `free` left free and the others holding
// `cards` in their order, the next card `card` in hand.
struct Table {
  Board board;
  Card card = 0;
};

Table Fill(const std::vector<Card>& cards, std::uint32_t free) {
  Table table;
  std::size_t next = 0;
  for (int p = 1; p <= 25; ++p)
    if ((free >> p & 1u) == 0) table.board.Place(p, cards[next++]);
  table.card = cards[next];
  table.board.See(table.card);
  return table;
}

std::vector<Card> Shuffled(std::vector<Card> cards, FastRandom& random) {
  for (std::size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[random.Below(static_cast<std::uint32_t>(i))]);
  return cards;
}

std::uint32_t RandomCells(int count, FastRandom& random) {
  std::vector<int> positions(25);
  std::iota(positions.begin(), positions.end(), 1);
  positions = Shuffled(positions, random);
  std::uint32_t free = 0;
  for (int i = 0; i < count; ++i) free |= 1u << positions[static_cast<std::size_t>(i)];
  return free;
}

// Random cards from the whole deck, and cards crowded into few ranks and
// suits, so that flushes, straights, pairs and their draws are everywhere.
std::vector<Card> RandomDeck(FastRandom& random) {
  std::vector<Card> deck(52);
  std::iota(deck.begin(), deck.end(), 1);
  return Shuffled(deck, random);
}

std::vector<Card> CrowdedDeck(FastRandom& random) {
  // Hearts and diamonds from nine up, then the rest: most of the table is
  // two suits and five ranks.
  std::vector<Card> crowded, rest;
  for (Card c = 1; c <= 52; ++c) ((CardSuit(c) <= kDiamonds && CardRank(c) >= 9) ? crowded : rest).push_back(c);
  crowded = Shuffled(crowded, random);
  rest = Shuffled(rest, random);
  crowded.insert(crowded.end(), rest.begin(), rest.end());
  // A few of the rest among the first 21, so the tables are not all alike.
  for (int i = 0; i < 4; ++i) std::swap(crowded[random.Below(21)], crowded[10 + random.Below(40)]);
  return crowded;
}

// A points table that pays for nothing and ranks the hands out of order:
// the solver must not lean on the usual order of the hands.
PointsTable OddPoints() { return PointsTable{0, 3, 11, 0, 7, 2, 9, 1, 5, 4, 6}; }

void ExpectSolverMatches(const Table& table, const PointsTable& points, const std::string& what) {
  const auto values = ExactEndingValues(table.board, table.card, points);
  for (int p = 1; p <= 25; ++p) {
    if (table.board.cells[static_cast<std::size_t>(p)] != 0) {
      EXPECT_EQ(values[static_cast<std::size_t>(p)], 0.0) << what << ", position " << p << " is taken";
      continue;
    }
    EXPECT_NEAR(values[static_cast<std::size_t>(p)], PlainAt(table.board, table.card, p, points), 1e-9)
        << what << ", position " << p;
  }
}

TEST(ExactEnding, EqualsThePlainEnumerationOnRandomTables) {
  struct Case {
    int free;
    int tables;
  };
  FastRandom random(26);
  const PointsTable tables[] = {AmericanPoints(), EnglishPoints(), OddPoints()};
  for (const Case c : {Case{1, 12}, Case{2, 12}, Case{3, 12}, Case{4, 6}}) {
    for (int t = 0; t < c.tables; ++t) {
      const bool crowded = t % 2 == 1;
      const auto deck = crowded ? CrowdedDeck(random) : RandomDeck(random);
      const Table table = Fill(deck, RandomCells(c.free, random));
      ExpectSolverMatches(table, tables[t % 3],
                          std::to_string(c.free) + " free, table " + std::to_string(t) + (crowded ? " (crowded)" : ""));
    }
  }
}

// Five free cells: one table of each kind, with the free cells scattered,
// filling a whole row (a line with no card yet, where every suit can still
// flush), and crowded into two rows and two columns.
TEST(ExactEnding, EqualsThePlainEnumerationWithFiveFreeCells) {
  FastRandom random(5);
  const std::uint32_t scattered = RandomCells(5, random);
  const std::uint32_t whole_row = 0x3Eu << 10;               // positions 11..15
  const std::uint32_t two_by_two = (1u << 7) | (1u << 8) | (1u << 12) | (1u << 13) | (1u << 25);
  ExpectSolverMatches(Fill(RandomDeck(random), scattered), AmericanPoints(), "scattered");
  ExpectSolverMatches(Fill(CrowdedDeck(random), whole_row), EnglishPoints(), "a whole row");
  ExpectSolverMatches(Fill(CrowdedDeck(random), two_by_two), OddPoints(), "two rows and two columns");
}

// Three free cells of one row: the row takes two more cards after the one
// in hand, so ranks with one card unseen that no open line holds are alike,
// and two such cards of different ranks can meet in the row. They make no
// pair there.
TEST(ExactEnding, CardsOfDifferentRanksAlikeMakeNoPairInOneLine) {
  FastRandom random(99);
  const std::uint32_t row = (1u << 21) | (1u << 22) | (1u << 23);
  for (int t = 0; t < 50; ++t) {
    const std::uint32_t elsewhere = 1u << (1 + random.Below(20));
    ExpectSolverMatches(Fill(RandomDeck(random), row | elsewhere), AmericanPoints(), "table " + std::to_string(t));
  }
}

// A points list may pay up to a million for a hand: the solver's sums must
// hold such points as well as the usual few.
TEST(ExactEnding, EqualsThePlainEnumerationWithAMillionForAHand) {
  FastRandom random(1000000);
  const PointsTable big{0, 1000000, -1000000, 1000000, 999999, 1000000, 1000000, -1000000, 1000000, 1000000, 1000000};
  for (int t = 0; t < 6; ++t) {
    const Table table = Fill(t % 2 == 1 ? CrowdedDeck(random) : RandomDeck(random), RandomCells(4, random));
    const auto values = ExactEndingValues(table.board, table.card, big);
    for (std::uint32_t cells = table.board.free; cells != 0; cells &= cells - 1) {
      const int p = std::countr_zero(cells);
      const double plain = PlainAt(table.board, table.card, p, big);
      EXPECT_NEAR(values[static_cast<std::size_t>(p)], plain, 1e-9 * std::max(1.0, std::abs(plain)))
          << "table " << t << ", position " << p;
    }
  }
}

// No two free cells share a line, so a rank that no open line holds cannot
// pair: such ranks are all alike, except those that complete a straight.
// Row 2 waits for a four or a nine, and no open line holds either.
TEST(ExactEnding, ARankNoLineHoldsStillCompletesAStraight) {
  FastRandom random(49);
  const std::uint32_t free = (1u << 7) | (1u << 13) | (1u << 19) | (1u << 25);
  const std::vector<Card> draw = {1 + 5 - 2, 14 + 6 - 2, 27 + 7 - 2, 40 + 8 - 2};  // 5H 6D 7C 8S
  std::vector<Card> others;
  for (Card c = 1; c <= 52; ++c)
    if (CardRank(c) != 4 && CardRank(c) != 9 && std::find(draw.begin(), draw.end(), c) == draw.end()) others.push_back(c);
  others = Shuffled(others, random);
  std::vector<Card> cards;
  std::size_t next_draw = 0, next_other = 0;
  for (int p = 1; p <= 25; ++p) {
    if (free >> p & 1u) continue;
    cards.push_back(RowOf(p) == 1 ? draw[next_draw++] : others[next_other++]);
  }
  cards.push_back(others[next_other]);  // the card in hand
  const Table table = Fill(cards, free);
  ASSERT_EQ(next_draw, draw.size());
  for (const PointsTable& points : {AmericanPoints(), EnglishPoints()}) ExpectSolverMatches(table, points, "straight draw");
}

// A table valued before its next card is seen: the average over every
// unseen card of that card's best place.
TEST(ExactEnding, ValuesATableBeforeItsNextCardIsSeen) {
  FastRandom random(8);
  for (const int free : {0, 1, 3, 4}) {
    const Table table = Fill(CrowdedDeck(random), RandomCells(free, random));
    Board board = table.board;
    board.unseen = Unseen::FullDeck();
    for (int p = 1; p <= 25; ++p)
      if (board.cells[static_cast<std::size_t>(p)] != 0) board.unseen.Remove(board.cells[static_cast<std::size_t>(p)]);
    EXPECT_NEAR(ExactEndingValue(board, EnglishPoints()), PlainAfter(board, EnglishPoints()), 1e-9) << free << " free";
  }
}

// Eleven free cells or more would take hours: refused, not started.
TEST(ExactEnding, RefusesATableWithTooManyFreeCells) {
  FastRandom random(11);
  const Table table = Fill(RandomDeck(random), RandomCells(kExactEndingMostFree + 1, random));
  EXPECT_THROW(ExactEndingValues(table.board, table.card, AmericanPoints()), std::length_error);
  EXPECT_THROW(ExactEndingValue(Board{}, AmericanPoints()), std::length_error);
}

}  // namespace
}  // namespace tally::strategy
