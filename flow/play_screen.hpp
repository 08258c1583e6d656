// One game: the play screen, the 25 turns, the boss switch and the placing
// of the top card.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cards/game.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "settings/run_settings.hpp"

namespace tally {

enum class GameOutcome { kCompleted, kQuit };

// Plays the game handed in, fresh from NewGame: kCompleted once the 25th card
// lies on the table, kQuit when the player pressed Q. A game on a deal the
// player chose shows `deal_label` ("Deal 52502", "Deal of the day 20270104")
// at the right of row 1, beside the heading, where nothing else ever stands;
// every other game's screen is the original's.
// A game taken up again has its first cards placed on `positions_before`
// (without the melody) before the player's first turn; `placed` hears of
// every placement after.
struct GameTakenUp {
  std::vector<int> positions_before;
  std::function<void(const Game&)> placed;
};
GameOutcome PlayGame(Console& console, const RunSettings& settings, Coaching& coaching, Game& game,
                     const std::string& deal_label = "", const GameTakenUp& taken_up = {});
void BuildPlayScreen(Console& console, const RunSettings& settings, Game& game);
// One turn's answer: Esc, "Q", one or two typed digits, the key pressed
// with a mouse, or a blank and the clicked position.
std::string ReadPosition(Console& console, const RunSettings& settings, Coaching& coaching, const Game& game);
// The position an answer names: leading blanks skipped, then its decimal
// digits; 0 when it does not start with a digit.
int EntryValue(const std::string& entry);
// Shows the screen found at start-up until a key is pressed, then puts the
// game screen back.
void BossSwitch(Console& console, const RunSettings& settings);
// Moves the deck's top card to the free position, with the melody unless
// quiet, and draws the card and the new top card.
void PlaceTopCard(Console& console, const RunSettings& settings, Game& game, int position);
// Twenty tones: 100, 200 ... 1000 Hz, each followed by 20000 Hz.
void PlacementMelody(TonesAndTime& console);

}  // namespace tally
