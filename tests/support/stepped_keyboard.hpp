// A keyboard for tests that answer the game as it goes: each time the game
// waits for the player with nothing left in the script, the test may look
// at the screen and give the next input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"

namespace tally::testing {

// Passes everything on to the machine and notes row 25 at every timed pause.
class SteppedKeyboard final : public KeyboardDevice {
 public:
  explicit SteppedKeyboard(HeadlessPlatform& machine) : machine_(machine) {}
  bool KeyWaiting() override { return machine_.KeyWaiting(); }
  std::uint8_t TakeKey() override { return machine_.TakeKey(); }
  void AwaitInput(double seconds) override {
    if (seconds >= 0) paused_rows.push_back(machine_.Text(25));
    if (seconds < 0 && machine_.ScriptDone() && !machine_.KeyWaiting() && on_wait) {
      // A game that never ends would otherwise be answered for ever.
      if (++answers_ > kMostAnswers) throw ScriptExhausted();
      on_wait();
    }
    machine_.AwaitInput(seconds);
  }
  std::function<void()> on_wait;
  std::vector<std::string> paused_rows;

 private:
  static constexpr int kMostAnswers = 400;
  HeadlessPlatform& machine_;
  int answers_ = 0;
};

}  // namespace tally::testing
