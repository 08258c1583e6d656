#include "strategy/value_model.hpp"

#include "strategy/parallel_for.hpp"

#include <algorithm>
#include <bit>
#include <mutex>
#include <thread>

namespace tally::strategy {

using features::CellKey;
using features::KeysOf;
using features::LineKeys;

ValueModel::ValueModel(const PointsTable& points)
    : points_(points),
      shape_(features::kShapeKeys, 0.0f),
      draw_(features::kDrawKeys, 0.0f),
      cell_(features::kCellKeys, 0.0f),
      suit_(features::kSuitKeys, 0.0f),
      rank_(features::kRankKeys, 0.0f) {
  for (int k = 1; k <= 10; ++k) exact_[k] = static_cast<float>(points[static_cast<std::size_t>(k)]);
}

TALLY_COUNTS_BITS float ValueModel::BoardValue(const Board& board) const {
  const int free = board.FreeCount();
  float value = 0;
  int classes[kLines];
  std::uint64_t wanted[kLines];
  features::SuitDemand demand;
  features::RankDemand ranks;
  for (int i = 0; i < kLines; ++i) {
    const Line& line = board.lines[i];
    if (line.count >= 5) {
      value += Exact(line);
      classes[i] = features::kFullClass;
      wanted[i] = 0;
    } else {
      const LineKeys keys = KeysOf(line, board.unseen, free);
      value += Weight(keys);
      classes[i] = keys.cell_class;
      wanted[i] = keys.wanted;
      demand.Add(keys, 1);
      ranks.Add(keys, 1);
    }
  }
  if (free > 0) value += Suits(free, demand, board.unseen) + Ranks(free, ranks, board.unseen);
  for (std::uint32_t cells = board.free; cells != 0; cells &= cells - 1) {
    const int q = __builtin_ctz(cells);
    const int r = RowOf(q), c = ColumnOf(q);
    value += Cell(free, classes[r], classes[c], wanted[r], wanted[c]);
  }
  return value;
}

namespace {

// What a look at a card learns of each line that is not full, by line.
struct LineLooks {
  NumberedArray<float, kLines> gain;  // of the line's own weights when the card joins it
  NumberedArray<int, kLines> before, after;  // the line's cell class without and with the card
  NumberedArray<std::uint64_t, kLines> wanted_before, wanted_after;
  // The suit the line draws to a flush in (else -1) and the cards it needs
  // for it, and the ranks it wants, without and with the card (a line the
  // card fills asks for nothing).
  NumberedArray<int, kLines> suit_before, suit_after, need_before, need_after;
  NumberedArray<unsigned, kLines> ranks_before, ranks_after;
};

// What the suits' and ranks' weights gain when the card joins row `r` and
// column `c`: only the suits and ranks the two lines want, before or after,
// change. `suit_now` and `rank_now` are their weights without the card,
// `rank_key` the index of each rank's weight when no line wants it.
[[gnu::always_inline]] inline float SuitAndRankGain(const float* suit, const float* rank, const LineLooks& lines, int r, int c,
                                                    int free_after, const Unseen& unseen, const features::SuitDemand& demand,
                                                    const features::RankDemand& ranks, const std::array<float, 4>& suit_now,
                                                    const std::array<float, 13>& rank_now, const std::array<int, 13>& rank_key) {
  unsigned suits_touched = 0;
  for (const int s : {lines.suit_before[r], lines.suit_after[r], lines.suit_before[c], lines.suit_after[c]})
    if (s >= 0) suits_touched |= 1u << s;
  // A rank both lines want as much with the card as without it keeps its
  // weight, and its change (the weight less itself, +0) adds nothing: the
  // weights are finite, and a sum that starts at +0 never becomes -0.
  const unsigned ranks_touched = (lines.ranks_before[r] ^ lines.ranks_after[r]) | (lines.ranks_before[c] ^ lines.ranks_after[c]);
  float gain = 0;
  for (unsigned t = suits_touched; t != 0; t &= t - 1) {
    const int su = __builtin_ctz(t);
    const auto s = static_cast<std::size_t>(su);
    int drawing = demand.lines[s], need = demand.need[s];
    for (const int i : {r, c}) {
      if (lines.suit_before[i] == su) {
        --drawing;
        need -= lines.need_before[i];
      }
      if (lines.suit_after[i] == su) {
        ++drawing;
        need += lines.need_after[i];
      }
    }
    gain += suit[features::SuitKey(free_after, drawing, need, unseen.suit_counts[s])] - suit_now[s];
  }
  for (unsigned t = ranks_touched; t != 0; t &= t - 1) {
    const int ra = __builtin_ctz(t);
    const auto a = static_cast<std::size_t>(ra);
    const int wanting = ranks.lines[a] - static_cast<int>((lines.ranks_before[r] >> ra) & 1u) +
                        static_cast<int>((lines.ranks_after[r] >> ra) & 1u) - static_cast<int>((lines.ranks_before[c] >> ra) & 1u) +
                        static_cast<int>((lines.ranks_after[c] >> ra) & 1u);
    gain += rank[rank_key[a] + 5 * (wanting < 4 ? wanting : 4)] - rank_now[a];
  }
  return gain;
}

// One look at `card`: what every free position gains, into `gains` (others
// 0). With `kWhole` it also fills the rest of `whole`, which learning reads.
template <bool kWhole>
[[gnu::always_inline]] inline void LookAtTable(const ValueModel& model, const Board& board, Card card, ByPosition<float>& gains,
                                               ValueModel::Look* whole) {
  Unseen unseen = board.unseen;
  if (unseen.Contains(card)) unseen.Remove(card);
  const int free_after = board.FreeCount() - 1;
  features::SuitDemand demand;
  features::RankDemand ranks;
  LineLooks lines;
  float value = 0;  // the table without the card, once it is placed (only kWhole)

  // Every line without the card and with it: its keys, its weights and its class.
  for (int i = 0; i < kLines; ++i) {
    const Line& line = board.lines[i];
    if (line.count >= 5) {
      if constexpr (kWhole) {
        whole->full_before[i] = whole->full_after[i] = true;
        value += model.Exact(line);
      }
      lines.gain[i] = 0;
      lines.before[i] = lines.after[i] = features::kFullClass;
      lines.wanted_before[i] = lines.wanted_after[i] = 0;
      lines.suit_before[i] = lines.suit_after[i] = -1;
      lines.need_before[i] = lines.need_after[i] = 0;
      lines.ranks_before[i] = lines.ranks_after[i] = 0;
      continue;
    }
    const LineKeys old_keys = KeysOf(line, unseen, free_after);
    const float old_weight = model.Weight(old_keys);
    if constexpr (kWhole) {
      whole->full_before[i] = false;
      value += old_weight;
      whole->before[i] = old_keys;
    }
    demand.Add(old_keys, 1);
    ranks.Add(old_keys, 1);
    lines.before[i] = old_keys.cell_class;
    lines.wanted_before[i] = old_keys.wanted;
    lines.suit_before[i] = old_keys.flush_suit;
    lines.need_before[i] = old_keys.flush_need;
    lines.ranks_before[i] = old_keys.wanted_ranks;
    const Line grown = line.With(card);
    if (grown.count == 5) {
      if constexpr (kWhole) whole->full_after[i] = true;
      lines.gain[i] = model.Exact(grown) - old_weight;
      lines.after[i] = features::kFullClass;
      lines.wanted_after[i] = 0;
      lines.suit_after[i] = -1;
      lines.need_after[i] = 0;
      lines.ranks_after[i] = 0;
    } else {
      const LineKeys new_keys = KeysOf(grown, unseen, free_after);
      if constexpr (kWhole) {
        whole->full_after[i] = false;
        whole->after[i] = new_keys;
      }
      lines.gain[i] = model.Weight(new_keys) - old_weight;
      lines.after[i] = new_keys.cell_class;
      lines.wanted_after[i] = new_keys.wanted;
      lines.suit_after[i] = new_keys.flush_suit;
      lines.need_after[i] = new_keys.flush_need;
      lines.ranks_after[i] = new_keys.wanted_ranks;
    }
  }

  // Every free cell's own weight, and how it changes when the card joins its
  // row or its column; the changes are summed by line.
  NumberedArray<float, kLines> cell_gain{};
  ByPosition<float> own, row_changed, column_changed;
  for (std::uint32_t free = board.free; free != 0; free &= free - 1) {
    const int q = __builtin_ctz(free);
    const int r = RowOf(q), c = ColumnOf(q);
    own[q] = model.Cell(free_after, lines.before[r], lines.before[c], lines.wanted_before[r], lines.wanted_before[c]);
    if constexpr (kWhole) value += own[q];
    row_changed[q] = model.Cell(free_after, lines.after[r], lines.before[c], lines.wanted_after[r], lines.wanted_before[c]) - own[q];
    column_changed[q] =
        model.Cell(free_after, lines.before[r], lines.after[c], lines.wanted_before[r], lines.wanted_after[c]) - own[q];
    cell_gain[r] += row_changed[q];
    cell_gain[c] += column_changed[q];
  }

  // The suits' and ranks' weights without the card.
  const float* suit = model.SuitWeights().data();
  const float* rank = model.RankWeights().data();
  std::array<float, 4> suit_now{};
  std::array<float, 13> rank_now{};
  std::array<int, 13> rank_key{};  // of a rank no line wants
  if (free_after > 0) {
    for (std::size_t s = 0; s < 4; ++s)
      suit_now[s] = suit[features::SuitKey(free_after, demand.lines[s], demand.need[s], unseen.suit_counts[s])];
    for (std::size_t r = 0; r < 13; ++r) {
      rank_key[r] = features::RankKey(free_after, 0, static_cast<int>((unseen.rank_counts >> (4 * r)) & 0xF));
      rank_now[r] = rank[features::RankKey(free_after, ranks.lines[r], static_cast<int>((unseen.rank_counts >> (4 * r)) & 0xF))];
    }
  }
  if constexpr (kWhole) {
    float suits_before = 0, ranks_before = 0;
    if (free_after > 0) {
      for (const float weight : suit_now) suits_before += weight;
      for (const float weight : rank_now) ranks_before += weight;
    }
    whole->value_before = value + suits_before + ranks_before;
    whole->free_after = free_after;
    whole->demand_before = demand;
    whole->ranks_before = ranks;
    whole->unseen_after = unseen;
  }

  gains.fill(0);
  for (std::uint32_t free = board.free; free != 0; free &= free - 1) {
    const int p = __builtin_ctz(free);
    const int r = RowOf(p), c = ColumnOf(p);
    const float suits_gain =
        free_after > 0 ? SuitAndRankGain(suit, rank, lines, r, c, free_after, unseen, demand, ranks, suit_now, rank_now, rank_key) : 0.0f;
    gains[p] = lines.gain[r] + lines.gain[c] - own[p] + cell_gain[r] - row_changed[p] + cell_gain[c] - column_changed[p] +
               suits_gain;
  }
}

}  // namespace

TALLY_COUNTS_BITS void ValueModel::LookAt(const Board& board, Card card, Look& look) const {
  LookAtTable<true>(*this, board, card, look.gains, &look);
}

TALLY_COUNTS_BITS void ValueModel::PositionGains(const Board& board, Card card, ByPosition<float>& gains) const {
  LookAtTable<false>(*this, board, card, gains, nullptr);
}

TALLY_COUNTS_BITS int ValueModel::Choose(const Board& board, Card card) const {
  ByPosition<float> gains;
  LookAtTable<false>(*this, board, card, gains, nullptr);
  if (board.free == 0) return 0;
  int best = __builtin_ctz(board.free);
  float top = gains[best];
  for (std::uint32_t cells = board.free & (board.free - 1); cells != 0; cells &= cells - 1) {
    const int p = __builtin_ctz(cells);
    const float gain = gains[p];
    const bool better = gain > top;
    best = better ? p : best;
    top = better ? gain : top;
  }
  return best;
}

}  // namespace tally::strategy
