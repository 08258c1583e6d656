#include "strategy/fast_hand.hpp"

namespace tally::strategy {

TALLY_COUNTS_BITS void ClassifyHands(const PackedHand* hands, std::size_t count, std::uint8_t* categories) {
#pragma GCC unroll 4
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* c = hands[i].cards;
    categories[i] = static_cast<std::uint8_t>(
        CategoryOfCodeSum(kCardCodes[c[0]] + kCardCodes[c[1]] + kCardCodes[c[2]] + kCardCodes[c[3]] + kCardCodes[c[4]]));
  }
}

}  // namespace tally::strategy
