#include "strategy/line_description.hpp"

#include <array>
#include <bit>

namespace tally::strategy {

namespace {

constexpr std::array<const char*, 15> kRankPlurals = {"",      "",      "twos",  "threes", "fours", "fives",  "sixes", "sevens",
                                                      "eights", "nines", "tens", "jacks",  "queens", "kings", "aces"};
constexpr std::array<const char*, 7> kSuitNames = {"", "", "", "hearts", "diamonds", "clubs", "spades"};

// The positions of line 0..9, in order.
std::array<int, 5> PositionsOf(int line) {
  std::array<int, 5> positions{};
  for (int i = 0; i < 5; ++i) positions[static_cast<std::size_t>(i)] = line < 5 ? 5 * line + i + 1 : (line - 5) + 5 * i + 1;
  return positions;
}

constexpr Card CardOf(int rank, int suit) { return static_cast<Card>((suit - 3) * 13 + (rank - 2) + 1); }

// A five-rank window (no low ace, no wrap) holding every rank of `ranks`
// whose missing ranks can all still come; with `suit` set, in that suit.
bool StraightCanCome(const Board& board, unsigned ranks, int suit) {
  for (int low = 2; low <= 10; ++low) {
    const unsigned window = 0x1Fu << low;
    if ((ranks & ~window) != 0) continue;
    bool open = true;
    for (int rank = low; rank < low + 5 && open; ++rank) {
      if ((ranks >> rank) & 1u) continue;
      if (suit != 0) {
        open = board.unseen.Contains(CardOf(rank, suit));
      } else {
        open = ((board.unseen.live_ranks >> (rank - 2)) & 1u) != 0;
      }
    }
    if (open) return true;
  }
  return false;
}

}  // namespace

std::string LineName(int line) {
  return line < 5 ? "row " + std::to_string(line + 1) : "column " + std::to_string(line - 4);
}

std::string DescribeLine(const Board& board, int line) {
  if (line < 0 || line >= kLines) return "";
  std::array<int, 15> of_rank{};
  unsigned ranks = 0;  // bit rank for every rank held
  int cards = 0, suit = 0;
  bool one_suit = true;
  for (const int position : PositionsOf(line)) {
    const Card card = board.cells[static_cast<std::size_t>(position)];
    if (card == 0) continue;
    ++cards;
    ++of_rank[static_cast<std::size_t>(CardRank(card))];
    ranks |= 1u << CardRank(card);
    if (suit == 0) suit = CardSuit(card);
    else if (suit != CardSuit(card)) one_suit = false;
  }
  int pairs = 0, threes = 0, fours = 0, pair_rank = 0;
  for (int rank = 2; rank <= 14; ++rank) {
    const int n = of_rank[static_cast<std::size_t>(rank)];
    if (n == 2) {
      ++pairs;
      pair_rank = rank;
    }
    if (n == 3) ++threes;
    if (n == 4) ++fours;
  }
  if (fours > 0) return "four of a kind";
  if (threes > 0 && pairs > 0) return "full house";
  if (cards == 5) {
    const bool run = (ranks >> std::countr_zero(ranks)) == 0x1Fu;
    if (one_suit && run) return (ranks >> 14) & 1u ? "royal flush" : "straight flush";
    if (one_suit) return "flush";
    if (run) return "straight";
  }
  if (threes > 0) return "three of a kind";
  if (pairs == 2) return "two pair";
  if (pairs == 1) return std::string("pair of ") + kRankPlurals[static_cast<std::size_t>(pair_rank)];
  if (cards < 2 || cards == 5) return "";
  // Open, every rank different: what can still come.
  const int missing = 5 - cards;
  const bool flush = one_suit && board.unseen.suit_counts[static_cast<std::size_t>(suit - 3)] >= missing;
  const std::string suit_name = kSuitNames[static_cast<std::size_t>(suit)];
  if (flush && StraightCanCome(board, ranks, suit)) return "straight flush draw in " + suit_name;
  if (flush) return "flush draw in " + suit_name;
  if (StraightCanCome(board, ranks, 0)) return "straight draw";
  return "";
}

std::string DescribePlacement(const Board& board, Card card, int position) {
  if (position < 1 || position > 25 || card < 1 || card > 52 || board.cells[static_cast<std::size_t>(position)] != 0) return "";
  Board after = board;
  after.Place(position, card);
  std::string text;
  for (const int line : {RowOf(position), ColumnOf(position)}) {
    const std::string what = DescribeLine(after, line);
    if (what.empty()) continue;
    text += (text.empty() ? "" : ", ") + LineName(line) + ": " + what;
  }
  return text;
}

}  // namespace tally::strategy
