#include "strategy/exact_ending.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "cards/numbered_array.hpp"
#include "strategy/search.hpp"

// The solver's widest loops are whole numbers only: a copy for processors
// with AVX2 runs them eight at a time, with the same results.
#if defined(TALLY_COUNTS_BITS_IN_COPIES)
#define TALLY_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define TALLY_WIDE_LOOPS
#endif

namespace tally::strategy {

namespace {

constexpr int kMaxCells = kExactEndingMostFree;  // a state's key has six bits a cell
constexpr int kMaxClasses = 52;

// Values by key (never 0): open addressing, grown to stay at most half
// full.
template <typename Value>
class KeyedTable {
 public:
  KeyedTable() : keys_(1024, 0), values_(1024) {}
  const Value* Find(std::uint64_t key) const {
    for (std::size_t i = Slot(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return &values_[i];
      if (keys_[i] == 0) return nullptr;
    }
  }
  void Insert(std::uint64_t key, Value value) {
    if (2 * (used_ + 1) > keys_.size()) Grow();
    Put(key, value);
  }

 private:
  std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E37'79B9'7F4A'7C15ull) >> 20) & (keys_.size() - 1);
  }
  void Put(std::uint64_t key, Value value) {
    std::size_t i = Slot(key);
    while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & (keys_.size() - 1);
    if (keys_[i] == 0) ++used_;
    keys_[i] = key;
    values_[i] = value;
  }
  void Grow() {
    std::vector<std::uint64_t> keys(keys_.size() * 2, 0);
    std::vector<Value> values(values_.size() * 2);
    keys.swap(keys_);
    values.swap(values_);
    used_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != 0) Put(keys[i], values[i]);
  }

  std::vector<std::uint64_t> keys_;
  std::vector<Value> values_;
  std::size_t used_ = 0;
};

// The unseen cards fall into classes of cards that are interchangeable for
// the rest of the game: exchanging two cards of a class anywhere in a full
// table changes no line's hand. Two cards of one rank are interchangeable
// when neither suit can still make a flush in any open line. Cards of
// different ranks are, when both ranks are "blank": no open line holds the
// rank, none can make a straight with it, and the rank cannot pair with
// itself among the cards to come (one unseen card of it, or no open line
// with two free cells). So a state is known by which class went to which
// free cell, and a chance draw needs one card of each class, weighted by
// the class's size.
template <typename T>
using ByClass = NumberedArray<T, kMaxClasses + 1>;  // by class 1..52 ([0] unused)

struct CardClasses {
  NumberedArray<int, 53> of{};  // class 1..count of each unseen card
  ByClass<bool> blank{};        // a class of blank ranks
  int count = 0;
};

// Whether some run of five ranks (the ace high only) holds every rank of
// `ranks` (bit rank - 2) and rank bit `rank`.
bool InOneRun(std::uint16_t ranks, int rank) {
  const unsigned all = ranks | (1u << rank);
  for (int low = 0; low + 4 < 13; ++low)
    if ((all & ~(0x1Fu << low)) == 0) return true;
  return false;
}

CardClasses ClassifyUnseen(const Board& board) {
  bool empty_line = false;
  unsigned flush_suits = 0;  // bit suit - 3
  unsigned ranks_in_lines = 0;
  unsigned straight_ranks = 0;  // ranks some open line could make a straight with
  bool two_to_come = false;     // an open line with two or more free cells
  for (const Line& line : board.lines) {
    if (line.count >= 5) continue;
    if (line.count == 0) {
      empty_line = true;
      continue;
    }
    if (std::popcount(static_cast<unsigned>(line.suits)) == 1) flush_suits |= line.suits;
    ranks_in_lines |= line.ranks;
    if (5 - line.count >= 2) two_to_come = true;
    if (std::popcount(static_cast<unsigned>(line.ranks)) == line.count)
      for (int rank = 0; rank < 13; ++rank)
        if (InOneRun(line.ranks, rank)) straight_ranks |= 1u << rank;
  }
  if (empty_line) {
    flush_suits = 0xF;
    straight_ranks = 0x1FFF;
    two_to_come = true;
  }
  constexpr int kBlank = 13, kOtherSuit = 4;
  std::array<std::uint8_t, 14 * 5> dense{};
  CardClasses classes;
  for (std::uint64_t cards = board.unseen.cards; cards != 0; cards &= cards - 1) {
    const Card card = std::countr_zero(cards);
    const int rank = CardRank(card) - 2, suit = CardSuit(card) - 3;
    const int unseen_of_rank = static_cast<int>((board.unseen.rank_counts >> (4 * rank)) & 0xF);
    const bool blank = ((ranks_in_lines | straight_ranks) >> rank & 1u) == 0 && (unseen_of_rank <= 1 || !two_to_come);
    const int suit_class = (flush_suits >> suit & 1u) != 0 ? suit : kOtherSuit;
    auto& id = dense[static_cast<std::size_t>((blank ? kBlank : rank) * 5 + suit_class)];
    if (id == 0) {
      id = static_cast<std::uint8_t>(++classes.count);
      classes.blank[classes.count] = blank;
    }
    classes.of[card] = id;
  }
  return classes;
}

// What a line with these cards earns with one more card of each class, and
// with two more of any two classes; worked out once for every line met,
// whatever state it is met in. A line is known by the classes of the cards
// it took since the start, so the table of the line with one more card of
// class k is linked from this one (`child`).
struct LineTable {
  std::uint64_t sum = 0;  // the code sum of the line's cards
  ByClass<int> one{};     // points with one more card, by its class
  ByClass<int> child{};   // the table with one more card of the class, -1 until met
  std::vector<int> two;   // (k, j): two different cards, of classes k and j
  // Over the unseen cards at the start: the sum of the points of every
  // ordered pair of different cards, and for each class the sum over the
  // pairs of one of its cards with every other card.
  std::int64_t pairs = 0;
  std::vector<std::int64_t> pairs_with;  // by class
};

// Two free cells a and b, the lines through them as they stand: what the
// closed form of their expectation needs when the card drawn before them
// goes to a cell apart from both, which changes only the cards left.
struct PairOfCells {
  ByClass<int> u{}, v{};  // a card's points in a's own lines, in b's own lines
  std::int64_t sum_u = 0, sum_v = 0;
  // The classes left, largest u - v first, and over the first t of them the
  // cards (counts[t]) and the cards' u - v (differences[t]).
  std::array<int, kMaxClasses> order{};
  std::array<std::int64_t, kMaxClasses + 1> sorted_d{}, counts{}, differences{};
  int classes = 0;
  int shared = -1;         // the table of the line through both, if any
  std::int64_t pairs = 0;  // its points over the pairs of the cards left
};

// Two free cells a and b when the card drawn before them goes to a cell c
// on a line through a, or through b, but not through both: a line from c
// to a takes c's card and then closes with a's, and likewise for b. So a
// card's points at a are its points in a's other lines (`u`) plus those of
// the line from c with both cards (`with_a`, a table of pairs), and at b
// likewise. A line through a and b, if any, is not c's.
struct CrossingPair {
  ByClass<int> u{}, v{};
  int with_a = -1, with_b = -1;  // the tables of the lines from c, if any
  int closes = -1;               // the table of c's line that its card fills, if any
  int shared = -1;               // the table of the line through a and b, if any
  std::int64_t pairs = 0;        // its points over the pairs of the cards left
};

inline constexpr ByClass<int> kNoPoints{};
inline const LineTable kNoLine{};  // a line that earns nothing

// The sums below are whole numbers. With the usual points (at most
// kSmallPoints for a hand) they fit in an int, and the widest loops run
// on ints, eight at a time with AVX2; with larger points (a points list
// may pay up to a million) they run on 64 bits.
inline constexpr int kSmallPoints = 40000;

template <typename Whole>
struct Sums {
  Whole u = 0, v = 0;  // over the cards left
};

// The whole-number part of the closed form of two free cells (see
// LastTwo) with m cards left: (U + V) (m - 1) + the sum over the cards
// of max(0, m d(x) - (U - V)), a card's points at the first cell being
// u, at the second v; `count` entries, by class.
template <typename Whole>
[[gnu::always_inline]] inline Whole ClosedFormSumsOf(const int* u, const int* v, const int* sizes, int count, int m) {
  Whole sum_u = 0, sum_v = 0;
  for (int j = 1; j < count; ++j) {
    sum_u += static_cast<Whole>(sizes[j]) * u[j];
    sum_v += static_cast<Whole>(sizes[j]) * v[j];
  }
  const Whole lead = sum_u - sum_v;
  Whole gains = 0;
  for (int j = 1; j < count; ++j)
    gains += static_cast<Whole>(sizes[j]) * std::max<Whole>(0, static_cast<Whole>(m) * (u[j] - v[j]) - lead);
  return (sum_u + sum_v) * (m - 1) + gains;
}

// The same once a card of each class k is drawn (and is no longer left)
// and put where it adds its row of `with_u` (a table of pairs, or none) to
// u and of `with_v` to v: `whole[k]` for every class k with a card left.
template <typename Whole>
[[gnu::always_inline]] inline void CrossingSumsOf(const int* u, const int* v, const int* with_u, const int* with_v,
                                                  const int* sizes, int count, int m, std::int64_t* whole) {
  ByClass<int> a{}, b{};
  const auto row = [&](const int* table, int k) { return table + static_cast<std::ptrdiff_t>(k) * count; };
  for (int k = 1; k < count; ++k) {
    if (sizes[k] == 0) continue;
    const int* wu = with_u != nullptr ? row(with_u, k) : kNoPoints.data();
    const int* wv = with_v != nullptr ? row(with_v, k) : kNoPoints.data();
    Whole sum_u = 0, sum_v = 0;
    for (int j = 1; j < count; ++j) {
      a[j] = u[j] + wu[j];
      b[j] = v[j] + wv[j];
      sum_u += static_cast<Whole>(sizes[j]) * a[j];
      sum_v += static_cast<Whole>(sizes[j]) * b[j];
    }
    // The card drawn is one of its class no longer left.
    sum_u -= a[k];
    sum_v -= b[k];
    const Whole lead = sum_u - sum_v;
    Whole gains = 0;
    for (int j = 1; j < count; ++j)
      gains += static_cast<Whole>(sizes[j]) * std::max<Whole>(0, static_cast<Whole>(m) * (a[j] - b[j]) - lead);
    gains -= std::max<Whole>(0, static_cast<Whole>(m) * (a[k] - b[k]) - lead);
    whole[k] = (sum_u + sum_v) * (m - 1) + gains;
  }
}

// A card's points at each of two free cells from the two lines of each
// (u = a0 + a1, v = b0 + b1), their sums over the cards left, and for
// each class its u - v and its number in one whole number that sorts as
// u - v does (`offset` is more than any u - v is below 0): `count`
// entries, by class.
template <typename Whole>
[[gnu::always_inline]] inline Sums<Whole> PairPointsOf(const int* a0, const int* a1, const int* b0, const int* b1,
                                                       const int* sizes, int count, Whole offset, int* u, int* v,
                                                       Whole* keyed) {
  Sums<Whole> sums;
  for (int k = 1; k < count; ++k) {
    u[k] = a0[k] + a1[k];
    v[k] = b0[k] + b1[k];
    sums.u += static_cast<Whole>(sizes[k]) * u[k];
    sums.v += static_cast<Whole>(sizes[k]) * v[k];
    keyed[k - 1] = (u[k] - v[k] + offset) * 64 + k;
  }
  return sums;
}

TALLY_WIDE_LOOPS int ClosedFormSums(const int* u, const int* v, const int* sizes, int count, int m) {
  return ClosedFormSumsOf<int>(u, v, sizes, count, m);
}
TALLY_WIDE_LOOPS std::int64_t WideClosedFormSums(const int* u, const int* v, const int* sizes, int count, int m) {
  return ClosedFormSumsOf<std::int64_t>(u, v, sizes, count, m);
}
TALLY_WIDE_LOOPS void CrossingSums(const int* u, const int* v, const int* with_u, const int* with_v, const int* sizes,
                                   int count, int m, std::int64_t* whole) {
  CrossingSumsOf<int>(u, v, with_u, with_v, sizes, count, m, whole);
}
TALLY_WIDE_LOOPS void WideCrossingSums(const int* u, const int* v, const int* with_u, const int* with_v,
                                       const int* sizes, int count, int m, std::int64_t* whole) {
  CrossingSumsOf<std::int64_t>(u, v, with_u, with_v, sizes, count, m, whole);
}
TALLY_WIDE_LOOPS Sums<int> PairPoints(const int* a0, const int* a1, const int* b0, const int* b1, const int* sizes,
                                      int count, int offset, int* u, int* v, int* keyed) {
  return PairPointsOf<int>(a0, a1, b0, b1, sizes, count, offset, u, v, keyed);
}
TALLY_WIDE_LOOPS Sums<std::int64_t> WidePairPoints(const int* a0, const int* a1, const int* b0, const int* b1,
                                                   const int* sizes, int count, std::int64_t offset, int* u, int* v,
                                                   std::int64_t* keyed) {
  return PairPointsOf<std::int64_t>(a0, a1, b0, b1, sizes, count, offset, u, v, keyed);
}

class EndingSolver {
 public:
  EndingSolver(const Board& board, const PointsTable& points) : points_(points) {
    for (int k = 1; k <= 10; ++k) most_points_ = std::max(most_points_, std::abs(points[static_cast<std::size_t>(k)]));
    small_points_ = most_points_ <= kSmallPoints;
    for (std::uint32_t free = board.free; free != 0; free &= free - 1) {
      const int p = std::countr_zero(free);
      cells_[cell_count_++] = {RowOf(p), ColumnOf(p)};
    }
    for (int i = 0; i < cell_count_; ++i)
      for (int j = 0; j < cell_count_; ++j)
        if (j != i && (cells_[j].row == cells_[i].row || cells_[j].column == cells_[i].column)) crossing_[i] |= 1u << j;
    const CardClasses classes = ClassifyUnseen(board);
    class_count_ = classes.count;
    blank_ = classes.blank;
    for (std::uint64_t cards = board.unseen.cards; cards != 0; cards &= cards - 1) {
      const Card card = std::countr_zero(cards);
      const int k = classes.of[card];
      members_[k] |= std::uint64_t{1} << card;
      ++sizes_[k];
    }
    start_sizes_ = sizes_;
    deck_ = board.unseen.count;
    for (int l = 0; l < kLines; ++l) current_[l] = board.lines[l].count < 5 ? TableOf(board.lines[l].sum) : -1;
  }

  // The expected points of the lines still open, every card placed as well
  // as possible.
  double Value() { return Expect((1u << cell_count_) - 1, 0); }

 private:
  struct Cell {
    int row, column;
  };

  int Points(std::uint64_t sum) const { return points_[CategoryOfCodeSum(sum)]; }

  // Two cards of class k for a line with this code sum, standing for any two
  // of the class the line does not hold (0 when there are not so many): the
  // cards of a class of blank ranks are of different ranks once a line can
  // take two of them, and the line holds a card of the class if it holds
  // its rank; the cards of any other class are of one rank, and stand for
  // each other wherever they are.
  std::pair<std::uint64_t, std::uint64_t> CardsFor(int k, std::uint64_t sum) const {
    std::uint64_t members = members_[k];
    if (blank_[k]) {
      const std::uint64_t present = RanksPresent(sum);
      for (std::uint64_t m = members; m != 0; m &= m - 1) {
        const Card card = std::countr_zero(m);
        if ((present >> (4 * (CardRank(card) - 2)) & 1u) != 0) members &= ~(std::uint64_t{1} << card);
      }
    }
    if (members == 0) return {0, 0};
    const std::uint64_t first = kCardCodes[static_cast<std::size_t>(std::countr_zero(members))];
    members &= members - 1;
    return {first, members != 0 ? kCardCodes[static_cast<std::size_t>(std::countr_zero(members))] : 0};
  }

  // The table of a line with this code sum (four cards at most).
  TALLY_COUNTS_BITS int TableOf(std::uint64_t sum) {
    // A code sum is far below 2^64 - 1, so the key is never 0.
    if (const int* known = table_index_.Find(sum + 1)) return *known;
    const int index = static_cast<int>(tables_.size());
    table_index_.Insert(sum + 1, index);
    tables_.emplace_back();
    LineTable& table = tables_.back();
    table.sum = sum;
    table.child.fill(-1);
    for (int k = 1; k <= class_count_; ++k) {
      const std::uint64_t card = CardsFor(k, sum).first;
      if (card != 0) table.one[k] = Points(sum + card);
    }
    return index;
  }

  // The table of line table `t` with one more card of class k.
  int Child(int t, int k) {
    if (const int known = tables_[static_cast<std::size_t>(t)].child[k]; known >= 0) return known;
    const std::uint64_t sum = tables_[static_cast<std::size_t>(t)].sum;
    const int child = TableOf(sum + CardsFor(k, sum).first);
    tables_[static_cast<std::size_t>(t)].child[k] = child;
    return child;
  }

  const LineTable& Table(int line) const { return tables_[static_cast<std::size_t>(current_[line])]; }

  // The points of the line's pairs of cards, worked out the first time a
  // line is met with exactly two free cells.
  TALLY_COUNTS_BITS const LineTable& WithPairs(int line) {
    LineTable& table = tables_[static_cast<std::size_t>(current_[line])];
    if (!table.two.empty()) return table;
    const int n = class_count_ + 1;
    table.two.assign(static_cast<std::size_t>(n * n), 0);
    const auto two = [&](int k, int j) -> int& { return table.two[static_cast<std::size_t>(k * n + j)]; };
    for (int k = 1; k <= class_count_; ++k) {
      const auto [first, second] = CardsFor(k, table.sum);
      if (first == 0) continue;
      if (second != 0) two(k, k) = Points(table.sum + first + second);
      for (int j = k + 1; j <= class_count_; ++j) {
        const std::uint64_t other = CardsFor(j, table.sum).first;
        if (other != 0) two(k, j) = two(j, k) = Points(table.sum + first + other);
      }
    }
    table.pairs_with.assign(static_cast<std::size_t>(n), 0);
    for (int k = 1; k <= class_count_; ++k) {
      std::int64_t with = 0;
      for (int j = 1; j <= class_count_; ++j) with += (start_sizes_[j] - (j == k ? 1 : 0)) * two(k, j);
      table.pairs_with[static_cast<std::size_t>(k)] = with;
      table.pairs += start_sizes_[k] * with;
    }
    return table;
  }

  TALLY_COUNTS_BITS double Expect(std::uint32_t free, std::uint64_t key) {
    const int left = std::popcount(free);
    if (left == 0) return 0;
    if (left == 1) return LastCard(std::countr_zero(free));
    if (left == 2) return LastTwo(std::countr_zero(free), 31 - std::countl_zero(free));
    if (const double* known = cache_.Find(key | std::uint64_t{1} << 63)) return *known;
    const double value = left == 3 ? ChooseOfThree(free) : Choose(free, key);
    cache_.Insert(key | std::uint64_t{1} << 63, value);
    return value;
  }

  // Class k is drawn next: one card fewer of it.
  void Draw(int k) {
    --sizes_[k];
    --deck_;
    placed_[placed_count_++] = k;
  }
  void Undraw(int k) {
    --placed_count_;
    ++deck_;
    ++sizes_[k];
  }

  // A card of class k goes to cell i (the free cells `free` with it): the
  // points of the lines it fills, then the expectation of the cells left.
  double PlaceAndExpect(std::uint32_t free, std::uint64_t key, int i, int k) {
    const Cell& cell = cells_[i];
    const std::uint32_t rest = free & ~(1u << i);
    bool row_full = true, column_full = true;
    for (std::uint32_t others = rest & crossing_[i]; others != 0; others &= others - 1) {
      const Cell& other = cells_[std::countr_zero(others)];
      if (other.row == cell.row) row_full = false;
      if (other.column == cell.column) column_full = false;
    }
    const int row = current_[cell.row], column = current_[cell.column];
    double gain = 0;
    if (row_full) gain += tables_[static_cast<std::size_t>(row)].one[k];
    else current_[cell.row] = Child(row, k);
    if (column_full) gain += tables_[static_cast<std::size_t>(column)].one[k];
    else current_[cell.column] = Child(column, k);
    gain += Expect(rest, key | static_cast<std::uint64_t>(k) << (6 * i));
    current_[cell.row] = row;
    current_[cell.column] = column;
    return gain;
  }

  // Every class of card drawn next, each placed at its best free cell.
  TALLY_COUNTS_BITS double Choose(std::uint32_t free, std::uint64_t key) {
    double total = 0;
    for (int k = 1; k <= class_count_; ++k) {
      const int size = sizes_[k];
      if (size == 0) continue;
      Draw(k);
      double best = -1e300;
      for (std::uint32_t cells = free; cells != 0; cells &= cells - 1)
        best = std::max(best, PlaceAndExpect(free, key, std::countr_zero(cells), k));
      Undraw(k);
      total += size * best;
    }
    return total / deck_;
  }

  // Three free cells. Everything below is whole numbers: with m cards left
  // once the next one is drawn, the expectation of the last two cells times
  // m (m - 1) is one (see LastTwo). A cell that shares no line with the
  // other two changes nothing of theirs but the cards left: for it the two
  // cells' closed form is worked out once, and each card drawn only takes
  // itself out of it. A cell on a line with one of the others, or with each
  // on a line of its own, changes those lines by one card: the closed form
  // is worked out once but for them, and each card drawn adds its part.
  TALLY_COUNTS_BITS double ChooseOfThree(std::uint32_t free) {
    enum class Way { Apart, Crossing, Along };
    std::array<int, 3> cell{};
    int n = 0;
    for (std::uint32_t cells = free; cells != 0; cells &= cells - 1) cell[static_cast<std::size_t>(n++)] = std::countr_zero(cells);
    std::array<Way, 3> way{};
    std::array<ByClass<std::int64_t>, 3> values;  // by the class drawn, for a cell apart or crossing
    for (std::size_t s = 0; s < 3; ++s) {
      const std::uint32_t rest = free & ~(1u << cell[s]);
      const int a = std::countr_zero(rest), b = 31 - std::countl_zero(rest);
      const Cell& c = cells_[cell[s]];
      const bool along = (c.row == cells_[a].row && c.row == cells_[b].row) ||
                         (c.column == cells_[a].column && c.column == cells_[b].column);
      if ((crossing_[cell[s]] & rest) == 0) {
        way[s] = Way::Apart;
        ApartValues(cell[s], a, b, values[s]);
      } else if (!along) {
        way[s] = Way::Crossing;
        CrossingValues(cell[s], a, b, values[s]);
      } else {
        way[s] = Way::Along;
      }
    }
    const std::int64_t m = deck_ - 1, scale = m * (m - 1);
    std::int64_t total = 0;
    for (int k = 1; k <= class_count_; ++k) {
      const int size = sizes_[k];
      if (size == 0) continue;
      std::int64_t best = std::numeric_limits<std::int64_t>::min();
      for (std::size_t s = 0; s < 3; ++s) {
        if (way[s] != Way::Along) best = std::max(best, values[s][k]);
      }
      for (std::size_t s = 0; s < 3; ++s)
        if (way[s] == Way::Along) best = std::max(best, AlongValue(free, cell[s], k));
      total += size * best;
    }
    return static_cast<double>(total) / (static_cast<double>(scale) * static_cast<double>(deck_));
  }

  // A card of class k at cell c, its row holding the other two free cells
  // (or its column): the row takes the card, the column closes with it.
  std::int64_t AlongValue(std::uint32_t free, int c, int k) {
    const Cell& cell = cells_[c];
    const std::uint32_t rest = free & ~(1u << c);
    const bool along_row = cells_[std::countr_zero(rest)].row == cell.row;
    const int line = along_row ? cell.row : cell.column, closed = along_row ? cell.column : cell.row;
    const int table = current_[line];
    Draw(k);
    const std::int64_t m = deck_;
    const std::int64_t closes = Table(closed).one[k];
    current_[line] = Child(table, k);
    const std::int64_t value = closes * m * (m - 1) + ScaledLastTwo(std::countr_zero(rest), 31 - std::countl_zero(rest));
    current_[line] = table;
    Undraw(k);
    return value;
  }

  // For a card of each class drawn and put at cell c, apart from cells a
  // and b: the expectation times m (m - 1). The closed form (see LastTwo)
  // depends on the card drawn only through its u - v, so taking the cards
  // by decreasing u - v, the classes worth a card at a rather than b only
  // ever grow fewer.
  TALLY_COUNTS_BITS void ApartValues(int c, int a, int b, ByClass<std::int64_t>& values) {
    PairOfCells pair;
    Summarise(a, b, pair);
    const std::int64_t m = deck_ - 1, scale = m * (m - 1);
    const LineTable& row = Table(cells_[c].row);
    const LineTable& column = Table(cells_[c].column);
    const LineTable* shared = pair.shared >= 0 ? &tables_[static_cast<std::size_t>(pair.shared)] : nullptr;
    int t = pair.classes;
    for (int i = 0; i < pair.classes; ++i) {
      const int k = pair.order[static_cast<std::size_t>(i)];
      const std::int64_t sum_u = pair.sum_u - pair.u[k], sum_v = pair.sum_v - pair.v[k];
      const std::int64_t lead = sum_u - sum_v;
      while (t > 0 && m * pair.sorted_d[static_cast<std::size_t>(t - 1)] <= lead) --t;
      const auto at = static_cast<std::size_t>(t);
      std::int64_t gains = m * pair.differences[at] - lead * pair.counts[at];
      const std::int64_t own = m * (pair.u[k] - pair.v[k]) - lead;
      if (own > 0) gains -= own;
      const std::int64_t pairs = shared != nullptr ? PairsLeftWithout(*shared, pair.pairs, k) : 0;
      values[k] = (row.one[k] + column.one[k]) * scale + (sum_u + sum_v) * (m - 1) + gains + pairs;
    }
  }

  // What CrossingValues needs of cells a and b when the card drawn goes to c
  // (see CrossingPair).
  TALLY_COUNTS_BITS void SummariseCrossing(int c, int a, int b, CrossingPair& pair) {
    const Cell& cc = cells_[c];
    const Cell& ca = cells_[a];
    const Cell& cb = cells_[b];
    pair = CrossingPair{};
    const bool shared_row = ca.row == cb.row, shared_column = ca.column == cb.column;
    if (shared_row || shared_column) {
      pair.shared = current_[shared_row ? ca.row : ca.column];
      pair.pairs = PairsLeft(WithPairs(shared_row ? ca.row : ca.column));
    }
    // Each of a's lines: the shared one counts for neither cell, c's goes
    // to the pairs' table, any other to u.
    const auto own = [&](const Cell& x, int& with, ByClass<int>& points) {
      for (const int line : {x.row, x.column}) {
        if ((shared_row && line == ca.row) || (shared_column && line == ca.column)) continue;
        if (line == cc.row || line == cc.column) {
          WithPairs(line);
          with = current_[line];
          continue;
        }
        const LineTable& table = Table(line);
        for (int k = 1; k <= class_count_; ++k) points[k] += table.one[k];
      }
    };
    own(ca, pair.with_a, pair.u);
    own(cb, pair.with_b, pair.v);
    // c's line through neither cell, if any, closes with its card.
    for (const int line : {cc.row, cc.column})
      if (line != ca.row && line != ca.column && line != cb.row && line != cb.column) pair.closes = current_[line];
  }

  // For a card of each class drawn and put at cell c, on a line through a
  // or b but not both (see CrossingPair): the expectation times m (m - 1).
  void CrossingValues(int c, int a, int b, ByClass<std::int64_t>& values) {
    CrossingPair pair;
    SummariseCrossing(c, a, b, pair);
    const int m = deck_ - 1;
    const int* with_a = pair.with_a >= 0 ? tables_[static_cast<std::size_t>(pair.with_a)].two.data() : nullptr;
    const int* with_b = pair.with_b >= 0 ? tables_[static_cast<std::size_t>(pair.with_b)].two.data() : nullptr;
    ByClass<std::int64_t> whole{};
    (small_points_ ? CrossingSums : WideCrossingSums)(pair.u.data(), pair.v.data(), with_a, with_b, sizes_.data(),
                                                       class_count_ + 1, m, whole.data());
    const LineTable* shared = pair.shared >= 0 ? &tables_[static_cast<std::size_t>(pair.shared)] : nullptr;
    const LineTable* closes = pair.closes >= 0 ? &tables_[static_cast<std::size_t>(pair.closes)] : nullptr;
    const std::int64_t scale = static_cast<std::int64_t>(m) * (m - 1);
    for (int k = 1; k <= class_count_; ++k) {
      if (sizes_[k] == 0) continue;
      std::int64_t value = whole[k];
      if (shared != nullptr) value += PairsLeftWithout(*shared, pair.pairs, k);
      if (closes != nullptr) value += closes->one[k] * scale;
      values[k] = value;
    }
  }

  // One free cell: the average of its two lines over every unseen card.
  double LastCard(int i) {
    const LineTable& row = Table(cells_[i].row);
    const LineTable& column = Table(cells_[i].column);
    std::int64_t total = 0;
    for (int k = 1; k <= class_count_; ++k) total += sizes_[k] * (row.one[k] + column.one[k]);
    return static_cast<double>(total) / deck_;
  }

  // The lines of two free cells a and b other than a line through both.
  std::pair<std::array<const LineTable*, 2>, std::array<const LineTable*, 2>> OwnLines(int a, int b, int& shared) const {
    const Cell& ca = cells_[a];
    const Cell& cb = cells_[b];
    shared = -1;
    if (ca.row == cb.row || ca.column == cb.column) {
      const bool row = ca.row == cb.row;
      shared = row ? ca.row : ca.column;
      return {{&Table(row ? ca.column : ca.row), &kNoLine}, {&Table(row ? cb.column : cb.row), &kNoLine}};
    }
    return {{&Table(ca.row), &Table(ca.column)}, {&Table(cb.row), &Table(cb.column)}};
  }

  // What the closed form of two free cells a and b needs (see LastTwo).
  TALLY_COUNTS_BITS void Summarise(int a, int b, PairOfCells& pair) {
    int shared = -1;
    const auto [lines_a, lines_b] = OwnLines(a, b, shared);
    // Each class as its u - v and its number in one whole number, to be
    // sorted as such: u - v is at least -4 times the most points of a hand.
    const int classes = class_count_;
    const std::int64_t offset = 4 * static_cast<std::int64_t>(most_points_) + 1;
    if (small_points_) {
      std::array<int, kMaxClasses> keyed{};
      const Sums<int> sums = PairPoints(lines_a[0]->one.data(), lines_a[1]->one.data(), lines_b[0]->one.data(),
                                        lines_b[1]->one.data(), sizes_.data(), classes + 1, static_cast<int>(offset),
                                        pair.u.data(), pair.v.data(), keyed.data());
      pair.sum_u = sums.u;
      pair.sum_v = sums.v;
      std::sort(keyed.begin(), keyed.begin() + classes, std::greater<>());
      for (int t = 0; t < classes; ++t) pair.order[static_cast<std::size_t>(t)] = keyed[static_cast<std::size_t>(t)] % 64;
    } else {
      std::array<std::int64_t, kMaxClasses> keyed{};
      const Sums<std::int64_t> sums = WidePairPoints(lines_a[0]->one.data(), lines_a[1]->one.data(), lines_b[0]->one.data(),
                                                     lines_b[1]->one.data(), sizes_.data(), classes + 1, offset,
                                                     pair.u.data(), pair.v.data(), keyed.data());
      pair.sum_u = sums.u;
      pair.sum_v = sums.v;
      std::sort(keyed.begin(), keyed.begin() + classes, std::greater<>());
      for (int t = 0; t < classes; ++t)
        pair.order[static_cast<std::size_t>(t)] = static_cast<int>(keyed[static_cast<std::size_t>(t)] % 64);
    }
    pair.classes = classes;
    pair.counts[0] = pair.differences[0] = 0;
    for (int t = 0; t < classes; ++t) {
      const auto at = static_cast<std::size_t>(t);
      const int k = pair.order[at];
      const std::int64_t d = pair.u[k] - pair.v[k];
      pair.sorted_d[at] = d;
      pair.counts[at + 1] = pair.counts[at] + sizes_[k];
      pair.differences[at + 1] = pair.differences[at] + sizes_[k] * d;
    }
    pair.shared = shared >= 0 ? current_[shared] : -1;
    pair.pairs = shared >= 0 ? PairsLeft(WithPairs(shared)) : 0;
  }

  // A line's points over the ordered pairs of different cards left: the sums
  // over the cards unseen at the start less the pairs with a card placed
  // since.
  std::int64_t PairsLeft(const LineTable& line) const {
    const auto n = static_cast<std::size_t>(class_count_ + 1);
    std::int64_t pairs = line.pairs;
    for (int i = 0; i < placed_count_; ++i) {
      const auto p = static_cast<std::size_t>(placed_[i]);
      pairs -= 2 * line.pairs_with[p];
      for (int j = 0; j < placed_count_; ++j)
        if (j != i) pairs += line.two[p * n + static_cast<std::size_t>(placed_[j])];
    }
    return pairs;
  }

  // The same once a card of class k is drawn, from `pairs`, the line's
  // points over the pairs before it: less the pairs with the card drawn.
  std::int64_t PairsLeftWithout(const LineTable& line, std::int64_t pairs, int k) const {
    const auto row = static_cast<std::size_t>(k) * static_cast<std::size_t>(class_count_ + 1);
    pairs -= 2 * line.pairs_with[static_cast<std::size_t>(k)];
    for (int j = 0; j < placed_count_; ++j) pairs += 2 * line.two[row + static_cast<std::size_t>(placed_[j])];
    return pairs;
  }

  // Two free cells a and b, worked out in closed form. Card x drawn next
  // and y after it: at a, x earns u(x) in a's own lines, y earns v(y) in
  // b's own lines, and a line through both cells earns s(x, y) either way.
  // So the expectation of putting x at a is u(x) + (V - v(x)) / (m - 1)
  // plus the shared line's part, which is the same at b; V is the sum of v
  // over the m unseen cards, and U that of u. Putting x at a rather than b
  // gains (m d(x) - (U - V)) / (m - 1), with d = u - v; putting every card
  // at b makes U + V in all:
  //   (U + V) / m + (sum over cards x of max(0, m d(x) - (U - V))) / (m (m - 1))
  // plus the shared line's points over the pairs of cards, over m (m - 1).
  // Returned times m (m - 1), a whole number.
  TALLY_COUNTS_BITS std::int64_t ScaledLastTwo(int a, int b) {
    int shared = -1;
    const auto [lines_a, lines_b] = OwnLines(a, b, shared);
    ByClass<int> u{}, v{};
    for (int k = 1; k <= class_count_; ++k) {
      u[k] = lines_a[0]->one[k] + lines_a[1]->one[k];
      v[k] = lines_b[0]->one[k] + lines_b[1]->one[k];
    }
    const std::int64_t sums = small_points_ ? ClosedFormSums(u.data(), v.data(), sizes_.data(), class_count_ + 1, deck_)
                                            : WideClosedFormSums(u.data(), v.data(), sizes_.data(), class_count_ + 1, deck_);
    return sums + (shared >= 0 ? PairsLeft(WithPairs(shared)) : 0);
  }

  double LastTwo(int a, int b) {
    const double m = deck_;
    return static_cast<double>(ScaledLastTwo(a, b)) / (m * (m - 1));
  }

  PointsTable points_;
  int most_points_ = 0;        // the most points of any hand, taken positive
  bool small_points_ = true;   // at most kSmallPoints: the sums fit in an int
  NumberedArray<Cell, kMaxCells> cells_{};
  NumberedArray<std::uint32_t, kMaxCells> crossing_{};  // the cells sharing a line with each cell
  int cell_count_ = 0;
  NumberedArray<int, kLines> current_{};  // the table of every open line as it stands
  int class_count_ = 0;
  ByClass<bool> blank_{};
  ByClass<std::uint64_t> members_{};  // the unseen cards of each class at the start
  ByClass<int> sizes_{};
  ByClass<int> start_sizes_{};
  NumberedArray<int, kMaxCells> placed_{};  // the classes placed since the start, in order
  int placed_count_ = 0;
  int deck_ = 0;
  KeyedTable<double> cache_;  // the states' values
  KeyedTable<int> table_index_;  // where a line's table is, by its code sum
  std::vector<LineTable> tables_;
};

}  // namespace

double ExactEndingValue(const Board& board, const PointsTable& points) {
  if (board.FreeCount() > kMaxCells) throw std::length_error("too many free cells for the exact ending");
  const double closed = TableScore(board, points);
  if (board.FreeCount() == 0) return closed;
  return closed + EndingSolver(board, points).Value();
}

std::array<double, 26> ExactEndingValues(const Board& board, Card card, const PointsTable& points) {
  if (board.FreeCount() > kMaxCells) throw std::length_error("too many free cells for the exact ending");
  std::array<double, 26> values{};
  const auto stand_in = EquivalentPositions(board);
  for (std::uint32_t free = board.free; free != 0; free &= free - 1) {
    const int p = std::countr_zero(free);
    const int q = stand_in[static_cast<std::size_t>(p)];
    if (q != p) {
      values[static_cast<std::size_t>(p)] = values[static_cast<std::size_t>(q)];
      continue;
    }
    Board next = board;
    next.Place(p, card);
    values[static_cast<std::size_t>(p)] = ExactEndingValue(next, points);
  }
  return values;
}

}  // namespace tally::strategy
