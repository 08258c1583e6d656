// The command line of tmosaics-sim: "play" runs many games with a strategy,
// "advise" values every free position of a table for the card to place,
// "train" learns the expert's values for a points table and writes them.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "strategy/players.hpp"
#include "strategy/points.hpp"
#include "strategy/self_play.hpp"
#include "strategy/value_file.hpp"

namespace tally::strategy {

enum class SimCommand { Help, Version, Play, Advise, Train };

struct SimOptions {
  SimCommand command = SimCommand::Help;
  StrategyKind strategy = StrategyKind::Expert;
  PointsTable points = BuiltInPointsSystems().First().points;  // without --points: the game's first system
  std::uint64_t seed = 1;
  std::uint64_t first_game = 1;
  int games = 1000;
  int threads = 0;  // 0: every core
  double budget_ms = kDefaultBudgetMs;
  int training_games = TrainingPlan{}.games;
  bool training_games_given = false;  // --training-games: values learned afresh
  bool learn = false;                 // --learn: values missing are learned and cached
  std::string values_path;            // --values: the expert's values from this file, or exit status 2
  std::string out_path;               // train: the file to write
  bool json = false;
  bool per_game = false;         // play: a line for every game as well
  std::array<Card, 26> table{};  // advise: cards by position, 0 = free
  Card card = 0;                 // advise: the card to place
  // play and advise --deal: the numbered deal (the game's own numbers), and
  // whether it is the deal of the day.
  std::optional<std::uint64_t> deal;
  bool daily = false;
  // play --share CODE: the shared game's positions (its deal and points are
  // the two above and `points`) and the code; empty without it.
  std::vector<int> shared_positions;
  std::string share_code;
};

// Parses the arguments after the program name. On failure returns false
// and says why in `error`. (A new command is an entry in sim_command.cpp's
// kCommands, its SimCommand here, its part of SimUsage and its branch in
// RunSimulator.)
bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// What the simulator is handed besides its arguments.
struct SimSurroundings {
  ValuesDisk values;             // where the expert's values are read and kept
  bool err_is_terminal = false;  // the progress bar goes to `err` only then
  TrainingPlan learning = StoredTrainingPlan();  // how --learn learns values
};

// Runs the command line; returns the exit status (0 done, 1 train could not
// write its file or `out` could not be written, 2 bad arguments, a --values
// file that cannot be used, or no values for the points without --learn).
int RunSimulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const SimSurroundings& with);

std::string SimUsage();

}  // namespace tally::strategy
