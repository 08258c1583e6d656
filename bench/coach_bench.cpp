// The coach in a whole game on the headless machine, with the real coach of
// `tmosaics --coach` (its stored values and budgets) and real time: how long
// the game's own thread ever goes without reaching one of its waits (the
// longest the screen could stand still; target under 100 ms), how long a
// hint takes to appear after H, and how long the scored screen waits for
// the expert's total.
//
// Three players: one who asks for a hint the instant each card shows and
// places the card there at once (the worst case for a hint), one who looks
// at each card for a fifth of a second first, and one who never asks and
// places every card the instant it shows (the worst case for the expert's
// own play, which then has all 25 cards to play at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "backends/headless/headless_platform.hpp"
#include "coach/coach_set_up.hpp"
#include "coaching/coach.hpp"
#include "cards/game.hpp"
#include "console/console.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "platform/program_end.hpp"
#include "backends/posix/process_values.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The machine's keyboard and clock, timed: every wait of the game goes
// through one of them. Pauses take real time here, so the coach's thread
// works while the game waits, as it does on a terminal.
class TimedDevices final : public tally::KeyboardDevice, public tally::ClockDevice {
 public:
  TimedDevices(tally::HeadlessPlatform& machine, double think_seconds, bool hints)
      : machine_(machine), think_(think_seconds), hints_(hints) {}

  bool KeyWaiting() override { return machine_.KeyWaiting(); }
  std::uint8_t TakeKey() override { return machine_.TakeKey(); }
  void AwaitInput(double seconds) override {
    Enter();
    if (seconds < 0 && machine_.ScriptDone() && !machine_.KeyWaiting()) Answer();
    machine_.AwaitInput(seconds);
    Leave();
  }
  double SecondsSinceMidnight() override { return machine_.SecondsSinceMidnight(); }
  tally::LocalDate Today() override { return machine_.Today(); }
  double MonotonicSeconds() override { return machine_.MonotonicSeconds(); }
  void Sleep(double seconds) override {
    Enter();
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, seconds)));
    machine_.Sleep(seconds);
    Leave();
  }
  void SleepUntilNextTick() override {
    Enter();
    machine_.SleepUntilNextTick();
    Leave();
  }

  double longest_run = 0;   // seconds on the game's thread between two waits
  double longest_hint = 0;  // seconds from H to the hint on screen
  double expert_wait = 0;   // seconds from the 25th card to the expert's line
  tally::Game game;         // the game being played, whose table the player reads

 private:
  void Enter() {
    longest_run = std::max(longest_run, Since(left_));
    if (hint_asked_ && machine_.Text(24).find("Hint:") != std::string::npos) {
      longest_hint = std::max(longest_hint, Since(asked_at_));
      hint_asked_ = false;
    }
    if (cards_in_ && machine_.Text(24).find("expert") != std::string::npos) {
      expert_wait = Since(asked_at_);
      cards_in_ = false;
    }
  }
  void Leave() { left_ = Clock::now(); }

  // The player: A at the menu, then for each card H and the hinted cell,
  // then a name, and N at the end.
  void Answer() {
    const std::string row25 = machine_.Text(25);
    int placed = 0;
    for (int p = 1; p <= 25; ++p) placed += game.table[static_cast<std::size_t>(p)] != 0 ? 1 : 0;
    if (row25.find("(I/A/E)") != std::string::npos) {
      machine_.Key('a');
    } else if (row25.find("Where do you want") != std::string::npos) {
      const std::string row24 = machine_.Text(24);
      // The hint names a position, or several as good as each other (the
      // player takes the first), or on a table where every free position
      // is as good as any other none (the player takes the first free one).
      const auto hint = row24.find("Hint: ");
      const auto at = hint == std::string::npos ? hint : row24.find_first_of("0123456789", hint);
      const bool any = hint != std::string::npos && row24.find("any free position", hint) != std::string::npos;
      int free = 1;
      while (game.table[static_cast<std::size_t>(free)] != 0) ++free;
      if (!hints_) {
        machine_.Keys(std::to_string(free) + "\r");
        if (placed == 24) {
          cards_in_ = true;
          asked_at_ = Clock::now();
        }
      } else if ((at == std::string::npos && !any) || placed != placed_) {
        if (think_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(think_));
        placed_ = placed;
        hint_asked_ = true;
        asked_at_ = Clock::now();
        machine_.Key('H');
      } else {
        const int position = any ? free : std::stoi(row24.substr(at));
        machine_.Keys(std::to_string(position) + "\r");
        if (placed == 24) {
          cards_in_ = true;
          asked_at_ = Clock::now();
        }
      }
    } else if (row25.find("Play Again") != std::string::npos) {
      machine_.Key('n');
    } else {
      machine_.Keys("Bench\r");
    }
  }

  tally::HeadlessPlatform& machine_;
  double think_;
  bool hints_;
  Clock::time_point left_ = Clock::now();
  Clock::time_point asked_at_ = Clock::now();
  bool hint_asked_ = false;
  bool cards_in_ = false;
  int placed_ = -1;
};

void CoachedGame(benchmark::State& state) {
  const double think = static_cast<double>(state.range(0)) / 1000.0;
  const bool hints = state.range(1) != 0;
  tally::coach::CoachSetUp coach = tally::coach::SetUpCoach({}, tally::coach::CoachValues(tally::ProcessValues().Disk()));
  if (!coach.coach) {
    state.SkipWithError(("no coach: " + coach.message).c_str());
    return;
  }
  double run = 0, hint = 0, expert = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    tally::HeadlessPlatform machine;
    TimedDevices timed(machine, think, hints);
    tally::Platform devices = machine.Devices();
    devices.keyboard = &timed;
    devices.clock = &timed;
    tally::Console console(devices);
    tally::Coaching coaching(coach.coach.get(), coach.note);
    const tally::RunSettings settings = tally::StartUp(console);
    console.SeedRandomWith(seed++);
    try {
      tally::GameCycle({.console = console, .settings = settings, .coaching = &coaching, .game = &timed.game});
    } catch (const tally::ProgramEnd&) {
    }
    run = std::max(run, timed.longest_run);
    hint = std::max(hint, timed.longest_hint);
    expert = std::max(expert, timed.expert_wait);
  }
  state.counters["longest_run_ms"] = run * 1000;
  state.counters["longest_hint_ms"] = hint * 1000;
  state.counters["expert_wait_ms"] = expert * 1000;
}
// From nothing to a coach ready for both tables: the stored values read
// and checked, the thread started. `tmosaics --coach` does this before it
// takes the terminal.
void CoachSetUp(benchmark::State& state) {
  for (auto _ : state) {
    tally::coach::CoachSetUp coach = tally::coach::SetUpCoach({}, tally::coach::CoachValues(tally::ProcessValues().Disk()));
    if (!coach.coach) state.SkipWithError(("no coach: " + coach.message).c_str());
    benchmark::DoNotOptimize(coach);
  }
}
BENCHMARK(CoachSetUp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: the player's thinking time per card in ms, and whether H is
// pressed every turn.
BENCHMARK(CoachedGame)->Args({0, 1})->Args({200, 1})->Args({0, 0})->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
