// How the value model sees a line that is not yet full. Three descriptions
// of one line, each indexing a table of learned weights:
//  - its shape (cards and how the ranks repeat), whether a flush is open and
//    how many cards of its suit are unseen, how many straights are open (and
//    for four cards how many unseen cards complete one), how many unseen
//    cards pair or better its ranks, and the free cells of the table;
//  - a finer view of its flush and straight draws, by cards in the line;
//  - a coarse class, used in pairs: every free cell is weighed by the
//    classes of the row and the column that cross there, which is how the
//    model sees two lines competing for the same cards.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "strategy/board.hpp"

namespace tally::strategy::features {

inline constexpr int kFreeCounts = 25;  // free cells after a placement, 0..24
inline constexpr int kShapes = 12;

// Table sizes.
inline constexpr int kShapeKeysPerFree = kShapes * 5 * 6 * 4 * 4;
inline constexpr int kShapeKeys = kFreeCounts * kShapeKeysPerFree;
inline constexpr int kDrawKeysPerCount = 1 + 14 * 6 * 17;
inline constexpr int kDrawKeys = kFreeCounts * 5 * kDrawKeysPerCount;
inline constexpr int kClasses = 25;
inline constexpr int kOverlaps = 4;
inline constexpr int kCellKeys = kFreeCounts * kClasses * kClasses * kOverlaps;
inline constexpr int kFullClass = kClasses - 1;

// Shape by [cards][distinct ranks][a rank three times]: 0 empty, 1 one card,
// 2 two ranks, 3 a pair, 4 three ranks, 5 pair + one, 6 three alike, 7 four
// ranks, 8 pair + two, 9 two pairs, 10 three alike + one, 11 four alike.
inline constexpr int kShapeOf[5][5][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {3, 3}, {2, 2}, {0, 0}, {0, 0}},
    {{0, 0}, {6, 6}, {5, 5}, {4, 4}, {0, 0}},
    {{0, 0}, {11, 11}, {9, 10}, {8, 8}, {7, 7}},
};

// The class of a line that repeats a rank, by shape.
inline constexpr int kRepeatClass[kShapes] = {0, 0, 0, 17, 0, 18, 21, 0, 19, 20, 22, 23};

// For each set of ranks, the five-rank windows (bit w: ranks w+2..w+6) that hold it.
inline constexpr std::array<std::uint16_t, 8192> kWindowsHolding = [] {
  std::array<std::uint16_t, 8192> windows{};
  for (unsigned ranks = 1; ranks < 8192; ++ranks)
    for (unsigned w = 0; w <= 8; ++w)
      if ((ranks & ~(0x1Fu << w)) == 0) windows[ranks] = static_cast<std::uint16_t>(windows[ranks] | (1u << w));
  return windows;
}();

// The sum of the nibbles of x (each 0..7).
// Pairs of nibbles are added into bytes (each at most 14), then the bytes
// into the top byte by one multiplication (at most 112).
constexpr int NibbleSum(std::uint64_t x) {
  const std::uint64_t bytes = (x & 0x0F0F'0F0F'0F0F'0F0Full) + ((x >> 4) & 0x0F0F'0F0F'0F0F'0F0Full);
  return static_cast<int>((bytes * 0x0101'0101'0101'0101ull) >> 56);
}

struct LineKeys {
  int shape_key;  // 0..kShapeKeys-1
  int draw_key;   // 0..kDrawKeys-1
  int cell_class; // 0..kClasses-1
  std::uint64_t wanted;  // unseen cards that would help the line (bit c for card c)
  int flush_suit;        // 0..3 when the line (two cards or more) still draws to a flush, else -1
  int flush_need;        // cards it still needs for it
  unsigned wanted_ranks; // ranks (bit rank - 2) a line of two cards or more wants
};

// Bit c set for every card c of a suit (0..3) or of a rank (0..12, rank 2 first).
inline constexpr std::array<std::uint64_t, 4> kSuitCards = [] {
  std::array<std::uint64_t, 4> masks{};
  for (int c = 1; c <= 52; ++c) masks[static_cast<std::size_t>(CardSuit(c) - 3)] |= std::uint64_t{1} << c;
  return masks;
}();
inline constexpr std::array<std::uint64_t, 13> kRankCards = [] {
  std::array<std::uint64_t, 13> masks{};
  for (int c = 1; c <= 52; ++c) masks[static_cast<std::size_t>(CardRank(c) - 2)] |= std::uint64_t{1} << c;
  return masks;
}();

// The cards are numbered by suit, hearts first, and by rank within a suit
// (card 1 + 13 * suit + rank - 2), so a set of ranks is the same 13 bits in
// every suit's slice of a set of cards.

// Every card of the ranks (bit rank - 2) of `ranks`.
constexpr std::uint64_t CardsOfRanks(unsigned ranks) {
  const std::uint64_t r = ranks & 0x1FFFu;
  return (r | r << 13 | r << 26 | r << 39) << 1;
}

// The ranks (bit rank - 2) of a set of cards.
constexpr unsigned RanksOfCards(std::uint64_t cards) {
  const std::uint64_t c = cards >> 1;
  return static_cast<unsigned>((c | c >> 13 | c >> 26 | c >> 39) & 0x1FFFu);
}

// The nibbles (rank - 2) of the ranks of `ranks`, all four bits set, to mask
// counts kept by rank.
constexpr std::uint64_t RankNibbles(unsigned ranks) {
  std::uint64_t x = ranks & 0x1FFFu;
  x = (x | x << 24) & 0x0000'00FF'0000'00FFull;
  x = (x | x << 12) & 0x000F'000F'000F'000Full;
  x = (x | x << 6) & 0x0303'0303'0303'0303ull;
  x = (x | x << 3) & 0x1111'1111'1111'1111ull;
  return x * 0xF;
}

// The five-rank windows (bit w: ranks w+2..w+6) that lie within `ranks`.
constexpr unsigned WindowsWithin(unsigned ranks) {
  const unsigned r = ranks & 0x1FFFu;
  return r & r >> 1 & r >> 2 & r >> 3 & r >> 4;
}

// The ranks of a set of windows.
constexpr unsigned RanksOfWindows(unsigned windows) {
  return (windows | windows << 1 | windows << 2 | windows << 3 | windows << 4) & 0x1FFFu;
}

// How open a flush is, by the unseen cards of its suit less the cards it
// needs (-4..13, from index 0): closed, 0-1 to spare, 2-3, 4-6, more.
inline constexpr std::array<std::uint8_t, 18> kFlushOf = [] {
  std::array<std::uint8_t, 18> flushes{};
  for (int excess = -4; excess <= 13; ++excess)
    flushes[static_cast<std::size_t>(excess + 4)] = excess < 0 ? 0 : excess < 2 ? 1 : excess < 4 ? 2 : excess < 7 ? 3 : 4;
  return flushes;
}();

// How open the straights of four cards are, by the unseen cards that
// complete one (0..63): 1-2, 3-4, 5-6, more.
inline constexpr std::array<std::uint8_t, 64> kFourCardStraightOf = [] {
  std::array<std::uint8_t, 64> straights{};
  for (std::size_t outs = 0; outs < straights.size(); ++outs) straights[outs] = outs <= 2 ? 1 : outs <= 4 ? 2 : outs <= 6 ? 3 : 4;
  return straights;
}();

// The unseen cards that pair a line's single ranks (0..63): none, 1-2, 3-5, more.
inline constexpr std::array<std::uint8_t, 64> kSinglesOf = [] {
  std::array<std::uint8_t, 64> singles{};
  for (std::size_t outs = 1; outs < singles.size(); ++outs) singles[outs] = outs <= 2 ? 1 : outs <= 5 ? 2 : 3;
  return singles;
}();

// The keys of a line with fewer than five cards once `free_after` cells of
// the table are free and `unseen` are the cards not yet seen. Always
// inlined, so that it counts bits as the function it is part of does.
[[gnu::always_inline]] inline LineKeys KeysOf(const Line& line, const Unseen& unseen, int free_after) {
  const int k = line.count;
  if (k == 0) return {free_after * kShapeKeysPerFree, free_after * 5 * kDrawKeysPerCount, 0, unseen.cards, -1, 0, 0};
  const int distinct = std::popcount(line.ranks);
  const int shape = kShapeOf[k][distinct][RanksAtLeast(line.sum, 3) != 0];
  int flush = 0, straight = 0, draw = 0, cell_class = kRepeatClass[shape];
  std::uint64_t wanted = 0;
  int flush_suit = -1;
  if (distinct == k) {
    const int suit = __builtin_ctz(line.suits);
    const bool one_suit = (line.suits & (line.suits - 1)) == 0;
    const int suit_outs = one_suit ? unseen.suit_counts[static_cast<std::size_t>(suit)] : -1;
    flush = kFlushOf[static_cast<std::size_t>(one_suit ? suit_outs - (5 - k) + 4 : 0)];
    // A window is still open when every rank it lacks has an unseen card.
    const unsigned ranks = line.ranks;
    const unsigned open = kWindowsHolding[ranks] & WindowsWithin(ranks | unseen.live_ranks);
    const int live_windows = std::popcount(open);
    const unsigned useful = RanksOfWindows(open) & ~ranks;  // none when no window is open
    const int straight_outs = NibbleSum(unseen.rank_counts & RankNibbles(useful));
    straight = k == 4 && live_windows > 0 ? kFourCardStraightOf[static_cast<std::size_t>(straight_outs < 63 ? straight_outs : 63)]
                                          : live_windows;
    const int suit_part = suit_outs < 0 ? 0 : 1 + (suit_outs < 12 ? suit_outs : 12);
    draw = 1 + ((suit_part * 6 + live_windows) * 17 + (straight_outs < 16 ? straight_outs : 16));
    const bool flush_open = suit_outs >= 5 - k;
    cell_class = 1 + (k - 1) * 4 + (flush_open ? 2 : 0) + (live_windows > 0 ? 1 : 0);
    wanted = (flush_open ? kSuitCards[static_cast<std::size_t>(suit)] : 0) | CardsOfRanks(useful);
    flush_suit = flush_open && k >= 2 ? suit : -1;
  }
  if (wanted == 0) wanted = CardsOfRanks(line.ranks);
  wanted &= unseen.cards;
  const std::uint64_t paired = RanksAtLeast(line.sum, 2) >> 3;
  const std::uint64_t single = RanksPresent(line.sum) & ~paired;
  const int pair_outs = NibbleSum(unseen.rank_counts & (paired * 0xF));
  const int single_outs = NibbleSum(unseen.rank_counts & (single * 0xF));
  const int p = pair_outs < 3 ? pair_outs : 3;
  const int s = kSinglesOf[static_cast<std::size_t>(single_outs < 63 ? single_outs : 63)];
  const int shape_key = ((((free_after * kShapes + shape) * 5 + flush) * 6 + straight) * 4 + p) * 4 + s;
  const int draw_key = (free_after * 5 + k) * kDrawKeysPerCount + draw;
  const unsigned wanted_ranks =
      k < 2 ? 0u : RanksOfCards(wanted & ~(flush_suit >= 0 ? kSuitCards[static_cast<std::size_t>(flush_suit)] : 0));
  return {shape_key, draw_key, cell_class, wanted, flush_suit, 5 - k, wanted_ranks};
}

// Suits in demand: for every suit, how many lines draw to a flush in it,
// how many cards they need in all, and how many of its cards are unseen.
inline constexpr int kSuitKeysPerFree = 4 * 7 * 14;
inline constexpr int kSuitKeys = kFreeCounts * kSuitKeysPerFree;

struct SuitDemand {
  std::array<int, 4> lines{}, need{};
  void Add(const LineKeys& keys, int sign) {
    if (keys.flush_suit < 0) return;
    lines[static_cast<std::size_t>(keys.flush_suit)] += sign;
    need[static_cast<std::size_t>(keys.flush_suit)] += sign * keys.flush_need;
  }
};

inline int SuitKey(int free_after, int lines, int need, int unseen) {
  const int l = lines < 3 ? lines : 3;
  const int n = need <= 3 ? need : need <= 5 ? 4 : need <= 8 ? 5 : 6;
  return ((free_after * 4 + l) * 7 + n) * 14 + unseen;
}

// Ranks in demand: for every rank, how many lines want it and how many of
// its cards are unseen.
inline constexpr int kRankKeysPerFree = 5 * 5;
inline constexpr int kRankKeys = kFreeCounts * kRankKeysPerFree;

struct RankDemand {
  std::array<int, 13> lines{};
  void Add(const LineKeys& keys, int sign) {
    for (unsigned r = keys.wanted_ranks; r != 0; r &= r - 1) lines[static_cast<std::size_t>(__builtin_ctz(r))] += sign;
  }
};

inline int RankKey(int free_after, int lines, int unseen) { return (free_after * 5 + (lines < 4 ? lines : 4)) * 5 + unseen; }

// How much a row and a column overlap, by the unseen cards both want (0..64):
// none, one or two, three to five, more.
inline constexpr std::array<std::uint8_t, 65> kOverlapOf = [] {
  std::array<std::uint8_t, 65> overlaps{};
  for (std::size_t shared = 1; shared < overlaps.size(); ++shared)
    overlaps[shared] = shared <= 2 ? 1 : shared <= 5 ? 2 : 3;
  return overlaps;
}();

// The weight index of a free cell whose row and column have these classes
// and want `shared` unseen cards in common.
inline int CellKey(int free_after, int a, int b, int shared) {
  const int low = a < b ? a : b, high = a < b ? b : a;
  return ((free_after * kClasses + low) * kClasses + high) * kOverlaps + kOverlapOf[static_cast<std::size_t>(shared)];
}

}  // namespace tally::strategy::features
