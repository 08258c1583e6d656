#include "flow/game_cycle.hpp"

#include <optional>
#include <string>
#include <utility>

#include "cards/game.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "console/screen_cells.hpp"
#include "flow/play_screen.hpp"
#include "flow/title_screen.hpp"
#include "history/share_code.hpp"
#include "platform/program_end.hpp"
#include "scores/high_score_step.hpp"
#include "views/end_of_game_scoring.hpp"

namespace tally {

namespace {

// The parts a caller left out, for as long as the call runs.
struct OwnParts {
  Coaching coaching;
  Game game;
  GameRecording recording;
  std::string player_name;
};

CycleParts Completed(const CycleParts& given, OwnParts& own) {
  CycleParts parts = given;
  if (parts.coaching == nullptr) parts.coaching = &own.coaching;
  if (parts.game == nullptr) parts.game = &own.game;
  if (parts.recording == nullptr) parts.recording = &own.recording;
  if (parts.player_name == nullptr) parts.player_name = &own.player_name;
  return parts;
}

}  // namespace

void GameCycle(const CycleParts& given) {
  OwnParts own;
  const CycleParts parts = Completed(given, own);
  while (GamePass(parts) == PlayAgainAnswer::kAgain) {
  }
  ShutDown(parts.console, parts.settings);
}

namespace {

// The game a keeper kept unfinished, with its points system; none when
// nothing was kept, the run has begun its games, or the system is unknown.
struct TakenUpGame {
  KeptGame kept;
  const PointsSystem* system = nullptr;
};

std::optional<TakenUpGame> GameToTakeUp(const RunSettings& settings, const GameRecording& recording) {
  if (recording.keeper == nullptr || recording.games != 0) return std::nullopt;
  std::optional<KeptGame> kept = recording.keeper->Kept();
  if (!kept) return std::nullopt;
  const PointsSystem* system = settings.points_systems->WithId(kept->system);
  if (system == nullptr) return std::nullopt;
  return TakenUpGame{std::move(*kept), system};
}

// The title screen and its menu until the player picks a points system,
// the instructions page as often as asked for.
const PointsSystem& ChosenSystem(Console& console, const RunSettings& settings, Coaching& coaching) {
  const ColourSchemeRecord& colours = settings.colours;
  for (;;) {
    console.ClearScreen();
    DrawTitleScreen(console, colours);
    coaching.ShowNote(console, colours);
    if (const PointsSystem* system = TitleMenu(console, settings)) return *system;
    ShowInstructions(console, colours);
    console.SelectTextMode();
    console.SetColours(colours.NormalForeground, colours.NormalBackground);
  }
}

// Which deal a game of the run is dealt from.
struct PassDeal {
  DealNumber number = 0;
  bool chosen = false;  // the player chose it: not entered in the high scores
  bool daily = false;   // the deal of the day

  std::string Label() const {
    return !chosen ? "" : (daily ? "Deal of the day " : "Deal ") + std::to_string(number);
  }
};

// The first game's deal is the clock seed start-up used, unless the player
// chose one; each later game is seeded with a number of its own.
PassDeal DealOfPass(Console& console, const RunSettings& settings, const GameRecording& recording,
                    const std::optional<TakenUpGame>& taken_up) {
  const int number_in_run = recording.games;
  PassDeal deal;
  if (taken_up) {
    deal = {taken_up->kept.deal, taken_up->kept.chosen, taken_up->kept.daily};
  } else if (number_in_run == 1 && recording.chosen_deal.has_value()) {
    deal = {*recording.chosen_deal, true, recording.daily};
  } else {
    deal.number = RunDealNumber(settings.clock_seed, number_in_run);
  }
  if (taken_up || deal.chosen || number_in_run > 1) console.SeedRandomWith(deal.number);
  return deal;
}

// A finished table scored, the coach's total shown and the high scores
// stepped through; the record takes the total and whether it was entered.
void ScoreFinishedGame(Console& console, FileDevice* score_files, const RunSettings& settings, Coaching& coaching,
                       Game& game, const PassDeal& deal, std::string& player_name, GameRecord& record) {
  const ColourSchemeRecord& colours = settings.colours;
  const int total = ComputeScores(console, colours, game);
  coaching.ShowExpertResult(console, colours, total);
  EntryTerms terms;
  terms.may_enter = !coaching.HintsUsed() && !deal.chosen;
  if (deal.chosen) {
    terms.refusal = kChosenDealRefusal;
    terms.refusal_stays = true;  // until a key: the player reads why no name was asked
  }
  terms.free_warning_row = [&] { coaching.ClearCoachRow(console, colours); };
  record.entered = HighScoreStep(console, score_files, colours, total, *game.system, *settings.points_systems,
                                 player_name, terms);
  record.total = total;
  record.expert = coaching.ExpertTotalShown();
}

}  // namespace

PlayAgainAnswer GamePass(const CycleParts& given) {
  OwnParts own;
  const CycleParts parts = Completed(given, own);
  Console& console = parts.console;
  const RunSettings& settings = parts.settings;
  Coaching& coaching = *parts.coaching;
  Game& game = *parts.game;
  GameRecording& recording = *parts.recording;
  FileDevice* const score_files = console.Devices().files;  // none: a scored game cannot go on
  // The game a keeper kept unfinished is the run's first, taken up where it
  // was: no title screen, its own deal and points system.
  const std::optional<TakenUpGame> kept = GameToTakeUp(settings, recording);
  console.SelectTextMode();
  console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
  const PointsSystem& system = kept ? *kept->system : ChosenSystem(console, settings, coaching);
  game = NewGame(system);
  ++recording.games;
  const PassDeal deal = DealOfPass(console, settings, recording, kept);
  GameTakenUp taken_up;
  if (kept) taken_up.positions_before = kept->kept.positions;
  if (recording.keeper != nullptr)
    taken_up.placed = [&](const Game& so_far) {
      recording.keeper->Keep({system.id, deal.number, deal.chosen, deal.daily, RecordOfGame(so_far).positions});
    };
  const GameOutcome outcome = PlayGame(console, settings, coaching, game, deal.Label(), taken_up);
  if (recording.keeper != nullptr) recording.keeper->Forget();
  GameRecord record = RecordOfGame(game);
  record.deal = deal.number;
  record.chosen = deal.chosen;
  record.daily = deal.daily;
  if (outcome == GameOutcome::kCompleted)
    ScoreFinishedGame(console, score_files, settings, coaching, game, deal, *parts.player_name, record);
  record.hints = coaching.HintsUsed();
  if (deal.chosen) {
    recording.chosen_game = record;
    recording.chosen_system_name = game.system->name;
    recording.chosen_share_code = ShareCode(record, *settings.points_systems);
  }
  if (recording.recorder != nullptr) recording.recorder->Record(record);
  return PlayAgainPrompt(console, settings.colours);
}

PlayAgainAnswer PlayAgainPrompt(Console& console, const ColourSchemeRecord& colours) {
  for (;;) {
    ShowMessageText(console, colours, "Play Again (Y/N)?", colours.NormalAttribute);
    const auto [key, column] = WaitForMessageLineAnswer(
        console, {.first_column = 44, .last_column = 46, .pointer_x = 44, .pointer_y = 25, .cursor_column = 50});
    if (key == "Y" || column == 44) return PlayAgainAnswer::kAgain;
    if (key == "N" || column == 46) return PlayAgainAnswer::kStop;
    console.RejectSound();
  }
}

void ShutDown(TextScreen& console, const RunSettings& settings) {
  console.SetColours(7, 0);
  RestoreRectangle(console, 1, 1, 25, 80, settings.startup_image.data());
  throw ProgramEnd{0};
}

}  // namespace tally
