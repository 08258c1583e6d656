#include "cards/deck.hpp"

namespace tally {

void ExchangeDeckSlots(DeckArray& slots, const std::function<double()>& draw,
                       const std::function<void(int)>& after_exchange) {
  ExchangeDeckSlotsWith(slots, draw, [&after_exchange](int k) {
    if (after_exchange) after_exchange(k);
  });
}

}  // namespace tally
