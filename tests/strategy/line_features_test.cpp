#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "strategy/board.hpp"
#include "strategy/line_features.hpp"

namespace tally::strategy::features {
namespace {

// The same sets reckoned card by card and rank by rank.
std::uint64_t PlainCardsOfRanks(unsigned ranks) {
  std::uint64_t cards = 0;
  for (int c = 1; c <= 52; ++c)
    if ((ranks >> (CardRank(c) - 2)) & 1u) cards |= std::uint64_t{1} << c;
  return cards;
}

unsigned PlainRanksOfCards(std::uint64_t cards) {
  unsigned ranks = 0;
  for (int c = 1; c <= 52; ++c)
    if ((cards >> c) & 1u) ranks |= 1u << (CardRank(c) - 2);
  return ranks;
}

std::uint64_t PlainRankNibbles(unsigned ranks) {
  std::uint64_t nibbles = 0;
  for (int r = 0; r < 13; ++r)
    if ((ranks >> r) & 1u) nibbles |= std::uint64_t{0xF} << (4 * r);
  return nibbles;
}

unsigned PlainWindowsWithin(unsigned ranks) {
  unsigned windows = 0;
  for (int w = 0; w <= 8; ++w)
    if ((ranks & (0x1Fu << w)) == (0x1Fu << w)) windows |= 1u << w;
  return windows;
}

unsigned PlainRanksOfWindows(unsigned windows) {
  unsigned ranks = 0;
  for (int w = 0; w <= 8; ++w)
    if ((windows >> w) & 1u) ranks |= 0x1Fu << w;
  return ranks;
}

// Every set of ranks (and of windows), each way.
TEST(LineFeatures, RankSetsAgreeWithThePlainReckoningOnEverySet) {
  for (unsigned ranks = 0; ranks < 8192; ++ranks) {
    ASSERT_EQ(CardsOfRanks(ranks), PlainCardsOfRanks(ranks)) << ranks;
    ASSERT_EQ(RankNibbles(ranks), PlainRankNibbles(ranks)) << ranks;
    ASSERT_EQ(WindowsWithin(ranks), PlainWindowsWithin(ranks)) << ranks;
    if (ranks < 512) {
      ASSERT_EQ(RanksOfWindows(ranks), PlainRanksOfWindows(ranks)) << ranks;
    }
    // The ranks of every card set within one suit, and of the same ranks
    // spread over the four suits.
    for (int suit = 0; suit < 4; ++suit) {
      const std::uint64_t cards = (std::uint64_t{ranks} << (1 + 13 * suit));
      ASSERT_EQ(RanksOfCards(cards), ranks) << ranks << " suit " << suit;
    }
  }
  FastRandom random(11);
  for (int trial = 0; trial < 200000; ++trial) {
    const std::uint64_t cards = (random.Next() & (random.Next() | random.Next())) & (((std::uint64_t{1} << 52) - 1) << 1);
    ASSERT_EQ(RanksOfCards(cards), PlainRanksOfCards(cards)) << cards;
    ASSERT_EQ(CardsOfRanks(RanksOfCards(cards)) & cards, cards);
  }
}

// Counts kept in nibbles (0..7 each, as the unseen cards of a rank are),
// summed nibble by nibble.
TEST(LineFeatures, NibbleSumAddsEveryNibble) {
  FastRandom random(13);
  for (int trial = 0; trial < 200000; ++trial) {
    std::uint64_t x = random.Next() & 0x7777'7777'7777'7777ull;
    if (trial == 0) x = 0x7777'7777'7777'7777ull;
    if (trial == 1) x = 4 * kNibbleLowBits;
    int plain = 0;
    for (int n = 0; n < 16; ++n) plain += static_cast<int>((x >> (4 * n)) & 0xF);
    ASSERT_EQ(NibbleSum(x), plain) << std::hex << x;
  }
}

// A line's keys reckoned window by window and rank by rank, as the model
// first read them.
LineKeys PlainKeysOf(const Line& line, const Unseen& unseen, int free_after) {
  const int k = line.count;
  if (k == 0) return {free_after * kShapeKeysPerFree, free_after * 5 * kDrawKeysPerCount, 0, unseen.cards, -1, 0, 0};
  const int distinct = std::popcount(line.ranks);
  const int shape = kShapeOf[k][distinct][RanksAtLeast(line.sum, 3) != 0];
  int flush = 0, straight = 0, draw = 0, cell_class = kRepeatClass[shape];
  std::uint64_t wanted = 0;
  int flush_suit = -1;
  if (distinct == k) {
    int suit_outs = -1;
    if ((line.suits & (line.suits - 1)) == 0) {
      suit_outs = unseen.suit_counts[static_cast<std::size_t>(__builtin_ctz(line.suits))];
      const int excess = suit_outs - (5 - k);
      flush = excess < 0 ? 0 : excess < 2 ? 1 : excess < 4 ? 2 : excess < 7 ? 3 : 4;
    }
    const unsigned dead = static_cast<unsigned>(~unseen.live_ranks) & 0x1FFFu;
    unsigned useful = 0;
    int live_windows = 0;
    for (unsigned w = 0; w <= 8; ++w) {
      const unsigned window = 0x1Fu << w;
      if ((line.ranks & ~window) != 0) continue;
      const unsigned missing = window & ~static_cast<unsigned>(line.ranks);
      if ((missing & dead) == 0) {
        useful |= missing;
        ++live_windows;
      }
    }
    int straight_outs = 0;
    for (int r = 0; r < 13; ++r)
      if ((useful >> r) & 1u) straight_outs += static_cast<int>((unseen.rank_counts >> (4 * r)) & 0xF);
    straight = live_windows;
    if (k == 4 && live_windows > 0) straight = straight_outs <= 2 ? 1 : straight_outs <= 4 ? 2 : straight_outs <= 6 ? 3 : 4;
    const int suit_part = suit_outs < 0 ? 0 : 1 + (suit_outs < 12 ? suit_outs : 12);
    draw = 1 + ((suit_part * 6 + live_windows) * 17 + (straight_outs < 16 ? straight_outs : 16));
    cell_class = 1 + (k - 1) * 4 + (suit_outs >= 5 - k ? 2 : 0) + (live_windows > 0 ? 1 : 0);
    if (suit_outs >= 5 - k) {
      wanted |= kSuitCards[static_cast<std::size_t>(__builtin_ctz(line.suits))];
      if (k >= 2) flush_suit = __builtin_ctz(line.suits);
    }
    if (live_windows > 0) wanted |= PlainCardsOfRanks(useful);
  }
  if (wanted == 0) wanted = PlainCardsOfRanks(line.ranks);
  wanted &= unseen.cards;
  const std::uint64_t paired = RanksAtLeast(line.sum, 2) >> 3;
  const std::uint64_t single = RanksPresent(line.sum) & ~paired;
  const int pair_outs = NibbleSum(unseen.rank_counts & (paired * 0xF));
  const int single_outs = NibbleSum(unseen.rank_counts & (single * 0xF));
  const int p = pair_outs < 3 ? pair_outs : 3;
  const int s = single_outs == 0 ? 0 : single_outs <= 2 ? 1 : single_outs <= 5 ? 2 : 3;
  const int shape_key = ((((free_after * kShapes + shape) * 5 + flush) * 6 + straight) * 4 + p) * 4 + s;
  const int draw_key = (free_after * 5 + k) * kDrawKeysPerCount + draw;
  unsigned wanted_ranks = 0;
  if (k >= 2) {
    for (unsigned r = 0; r < 13; ++r)
      if (wanted & kRankCards[r] & ~(flush_suit >= 0 ? kSuitCards[static_cast<std::size_t>(flush_suit)] : 0)) wanted_ranks |= 1u << r;
  }
  return {shape_key, draw_key, cell_class, wanted, flush_suit, 5 - k, wanted_ranks};
}

void ExpectSameKeys(const LineKeys& fast, const LineKeys& plain, const std::string& where) {
  EXPECT_EQ(fast.shape_key, plain.shape_key) << where;
  EXPECT_EQ(fast.draw_key, plain.draw_key) << where;
  EXPECT_EQ(fast.cell_class, plain.cell_class) << where;
  EXPECT_EQ(fast.wanted, plain.wanted) << where;
  EXPECT_EQ(fast.flush_suit, plain.flush_suit) << where;
  EXPECT_EQ(fast.flush_need, plain.flush_need) << where;
  EXPECT_EQ(fast.wanted_ranks, plain.wanted_ranks) << where;
}

// Tables filled at random, with more cards gone from sight than the table
// holds (so that some ranks have none left and straights die), and lines
// of one suit in a row (so that flushes and straight flushes stay open).
TEST(LineFeatures, KeysAgreeWithThePlainReckoningOnRandomTables) {
  FastRandom random(12);
  int lines_seen = 0, dead_windows = 0, flush_draws = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    Board board;
    std::array<Card, 52> deck{};
    for (int c = 1; c <= 52; ++c) deck[static_cast<std::size_t>(c - 1)] = c;
    if (trial % 3 == 0) {
      // Runs of one suit: the deck in order, cut at random.
      const std::uint32_t cut = random.Below(52);
      std::rotate(deck.begin(), deck.begin() + cut, deck.end());
    } else {
      for (std::uint32_t i = 0; i < 52; ++i) std::swap(deck[i], deck[i + random.Below(52u - i)]);
    }
    const int placed = static_cast<int>(random.Below(25));
    for (int i = 0; i < placed; ++i) {
      // Row by row, or anywhere.
      std::uint32_t free = board.free;
      if (trial % 2 == 0)
        for (std::uint32_t skip = random.Below(static_cast<std::uint32_t>(25 - i)); skip != 0; --skip) free &= free - 1;
      board.Place(__builtin_ctz(free), deck[static_cast<std::size_t>(i)]);
    }
    Unseen unseen = board.unseen;
    const int gone = static_cast<int>(random.Below(28));
    for (int i = 0; i < gone; ++i) unseen.Remove(deck[static_cast<std::size_t>(placed + i)]);
    const int free_after = static_cast<int>(random.Below(25));
    for (int i = 0; i < kLines; ++i) {
      const Line& line = board.lines[i];
      if (line.count >= 5) continue;
      const LineKeys fast = KeysOf(line, unseen, free_after);
      const LineKeys plain = PlainKeysOf(line, unseen, free_after);
      ExpectSameKeys(fast, plain, "trial " + std::to_string(trial) + " line " + std::to_string(i));
      ++lines_seen;
      // Straights that the ranks would allow but the unseen cards no longer do.
      if (std::popcount(line.ranks) == line.count && kWindowsHolding[line.ranks] != 0 && fast.cell_class % 2 == 1) ++dead_windows;
      if (fast.flush_suit >= 0) ++flush_draws;
    }
    if (HasFailure()) break;
  }
  // The tables reach the cases the keys tell apart.
  EXPECT_GT(lines_seen, 100000);
  EXPECT_GT(dead_windows, 1000);
  EXPECT_GT(flush_draws, 1000);
}

}  // namespace
}  // namespace tally::strategy::features
