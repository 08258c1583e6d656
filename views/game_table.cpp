#include "views/game_table.hpp"

#include "console/console_operations.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "settings/run_settings.hpp"

namespace tally {

DeckArray DeckSlots{};
TableArray TableSlots{};

void ResetDeckAndTable() {
  DeckSlots = OrderedDeck();
  TableSlots = TableArray{};
}

void ShuffleDeck() {
  ShowMessageText("Shuffling", ColourScheme.StatusAttribute);
  ExchangeDeckSlots(DeckSlots, RandomFraction, [](int exchange) {
    if (!QuietMode) {
      PlayTone(200, 0.05);
      PlayTone(50, 0.05);
    }
    // The pause keeps the shuffle's pace even when it is silent.
    if (exchange % 5 == 0) WaitTicks(1);
  });
  ClearMessageLine();
}

}  // namespace tally
