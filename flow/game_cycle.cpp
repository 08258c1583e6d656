#include "flow/game_cycle.hpp"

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

PlayAgainAnswer GamePass(const CycleParts& given) {
  OwnParts own;
  const CycleParts parts = Completed(given, own);
  Console& console = parts.console;
  const RunSettings& settings = parts.settings;
  Coaching& coaching = *parts.coaching;
  Game& game = *parts.game;
  GameRecording& recording = *parts.recording;
  std::string& player_name = *parts.player_name;
  const ColourSchemeRecord& colours = settings.colours;
  FileDevice* const score_files = console.Devices().files;  // none: a scored game cannot go on
  // The game a keeper kept unfinished is the run's first, taken up where it
  // was: no title screen, its own deal and points system.
  std::optional<KeptGame> kept;
  const PointsSystem* kept_system = nullptr;
  if (recording.keeper != nullptr && recording.games == 0) {
    kept = recording.keeper->Kept();
    if (kept) kept_system = settings.points_systems->WithId(kept->system);
    if (kept_system == nullptr) kept.reset();
  }
  for (;;) {
    console.SelectTextMode();
    console.SetColours(colours.NormalForeground, colours.NormalBackground);
    const PointsSystem* system = kept_system;
    if (system == nullptr) {
      console.ClearScreen();
      DrawTitleScreen(console, colours);
      coaching.ShowNote(console, colours);
      system = TitleMenu(console, settings);
    }
    if (system == nullptr) {
      ShowInstructions(console, colours);
      continue;
    }
    game = NewGame(*system);
    // The deal's number: the first game's is the clock seed start-up used,
    // each later one is seeded with a number of its own.
    const int number_in_run = ++recording.games;
    const bool chosen = kept ? kept->chosen : number_in_run == 1 && recording.chosen_deal.has_value();
    const bool daily = kept ? kept->daily : chosen && recording.daily;
    const DealNumber deal = kept     ? kept->deal
                            : chosen ? *recording.chosen_deal
                                     : RunDealNumber(settings.clock_seed, number_in_run);
    if (kept || chosen || number_in_run > 1) console.SeedRandomWith(deal);
    const std::string deal_label = !chosen ? "" : (daily ? "Deal of the day " : "Deal ") + std::to_string(deal);
    GameTakenUp taken_up;
    if (kept) taken_up.positions_before = kept->positions;
    if (recording.keeper != nullptr)
      taken_up.placed = [&](const Game& so_far) {
        recording.keeper->Keep({system->id, deal, chosen, daily, RecordOfGame(so_far).positions});
      };
    const GameOutcome outcome = PlayGame(console, settings, coaching, game, deal_label, taken_up);
    if (recording.keeper != nullptr) recording.keeper->Forget();
    GameRecord record = RecordOfGame(game);
    record.deal = deal;
    record.chosen = chosen;
    record.daily = daily;
    if (outcome == GameOutcome::kCompleted) {
      const int total = ComputeScores(console, colours, game);
      coaching.ShowExpertResult(console, colours, total);
      EntryTerms terms;
      terms.may_enter = !coaching.HintsUsed() && !chosen;
      if (chosen) {
        terms.refusal = kChosenDealRefusal;
        terms.refusal_stays = true;  // until a key: the player reads why no name was asked
      }
      terms.free_warning_row = [&] { coaching.ClearCoachRow(console, colours); };
      record.entered = HighScoreStep(console, score_files, colours, total, *game.system, *settings.points_systems,
                                     player_name, terms);
      record.total = total;
      record.expert = coaching.ExpertTotalShown();
    }
    record.hints = coaching.HintsUsed();
    if (chosen) {
      recording.chosen_game = record;
      recording.chosen_system_name = game.system->name;
      recording.chosen_share_code = ShareCode(record, *settings.points_systems);
    }
    if (recording.recorder != nullptr) recording.recorder->Record(record);
    return PlayAgainPrompt(console, colours);
  }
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
