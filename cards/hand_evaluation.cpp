#include "cards/hand_evaluation.hpp"

#include <cstdlib>
#include <utility>

namespace tally {

HandCategory EvaluateHand(Card c1, Card c2, Card c3, Card c4, Card c5) {
  RankArray sorted_ranks{};
  return EvaluateHand(c1, c2, c3, c4, c5, sorted_ranks);
}

HandCategory EvaluateHand(Card c1, Card c2, Card c3, Card c4, Card c5, RankArray& sorted_ranks) {
  const Card cards[6] = {0, c1, c2, c3, c4, c5};
  int suit[6] = {};
  for (int i = 1; i <= 5; ++i) {
    sorted_ranks[i] = CardRank(cards[i]);
    suit[i] = CardSuit(cards[i]);
  }
  // Bubble sort whose every pass stops where the previous one last exchanged.
  int limit = 5;
  do {
    int last = 0;
    for (int i = 1; i <= limit - 1; ++i) {
      if (sorted_ranks[i] > sorted_ranks[i + 1]) {
        std::swap(sorted_ranks[i], sorted_ranks[i + 1]);
        last = i;
      }
    }
    limit = last;
  } while (limit != 0);

  const auto& s = sorted_ranks;
  const int d1 = std::abs(s[1] - s[2]), d2 = std::abs(s[2] - s[3]);
  const int d3 = std::abs(s[3] - s[4]), d4 = std::abs(s[4] - s[5]);
  const bool z1 = d1 == 0, z2 = d2 == 0, z3 = d3 == 0, z4 = d4 == 0;
  const bool run = d1 == 1 && d2 == 1 && d3 == 1 && d4 == 1;

  if (suit[1] == suit[2] && suit[2] == suit[3] && suit[3] == suit[4] && suit[4] == suit[5]) {
    if (run) return s[5] == 14 ? RoyalFlush : StraightFlush;
    return Flush;
  }
  if (run) return Straight;
  if ((z1 && z2 && z3) || (z2 && z3 && z4)) return FourOfAKind;
  if ((z1 && z2) || (z2 && z3) || (z3 && z4))
    return ((z1 && z2 && z4) || (z1 && z3 && z4)) ? FullHouse : ThreeOfAKind;
  if (z1 || z2 || z3 || z4) return ((z1 && z3) || (z2 && z4) || (z1 && z4)) ? TwoPairs : OnePair;
  return Nothing;
}

}  // namespace tally
