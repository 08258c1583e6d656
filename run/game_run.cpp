#include "run/game_run.hpp"

#include <cstdio>
#include <exception>

#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "flow/game_cycle.hpp"
#include "flow/game_recording.hpp"
#include "flow/start_up.hpp"
#include "history/history_recorder.hpp"
#include "platform/program_end.hpp"

namespace tally {

namespace {

std::string DateText(const UtcDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d (UTC)", date.year, date.month, date.day);
  return text;
}

// "The deal of the day, 2027-01-04 (UTC), is deal 20270104: American points,
// total 87, the expert 112; share code ..." for a finished game; "Deal
// 52502, played 2027-01-04 (UTC): ..." for a numbered one. A game of the
// day's deal not finished names the deal alone; a numbered one, nothing.
std::string ChosenDealLine(const GameRecording& recording, const UtcDate& date) {
  const std::string day = DateText(date);
  const std::string deal = std::to_string(*recording.chosen_deal);
  const std::optional<GameRecord>& game = recording.chosen_game;
  if (!game || !game->Finished() || !game->total)
    return recording.daily ? "The deal of the day, " + day + ", is deal " + deal + "." : "";
  std::string line = recording.daily ? "The deal of the day, " + day + ", is deal " + deal
                                     : "Deal " + deal + ", played " + day;
  line += ": " + recording.chosen_system_name + " points, total " + std::to_string(*game->total);
  if (game->expert) line += ", the expert " + std::to_string(*game->expert);
  if (!recording.chosen_share_code.empty()) line += "; share code " + recording.chosen_share_code;
  return line;
}

}  // namespace

RunOutcome RunGame(const RunParts& parts) {
  // The chosen deal is the first game's; the deal of the day is the UTC date's.
  GameRecording recording;
  UtcDate today{};
  if (const std::optional<DealChoice>& choice = parts.requests.deal) {
    today = UtcDateOf(parts.seconds_since_epoch());
    recording.daily = choice->daily;
    recording.chosen_deal = choice->daily ? DailyDealNumber(today.year, today.month, today.day) : choice->number;
  }
  HistoryRecorder recorder(parts.history, parts.seconds_since_epoch, parts.no_history_why);
  recording.recorder = &recorder;
  recording.keeper = parts.keeper;

  RunOutcome outcome;
  coach::CoachSetUp coach;  // outlives the game; its thread ends with it
  Coaching coaching;
  try {
    if (parts.requests.coach && parts.own_coach) {
      const OwnCoach own = parts.own_coach();
      if (!own.message.empty()) parts.tell(own.message);
      coaching = Coaching(own.coach, own.note);
    } else if (parts.requests.coach) {
      coach = coach::SetUpCoach({}, parts.coach_values);
      if (!coach.message.empty()) parts.tell(coach.message);
      coaching = Coaching(coach.coach.get(), coach.note);
    }
    Console console(parts.open());
    RunSettings settings = StartUp(console);
    settings.typed_positions = parts.requests.typed_positions;
    GameCycle({.console = console, .settings = settings, .coaching = &coaching, .recording = &recording});
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  } catch (const std::exception& error) {
    outcome.failure = error.what();
    outcome.status = 1;
  } catch (...) {
    outcome.failure = "an unexpected failure";
    outcome.status = 1;
  }
  parts.give_back();
  if (recording.chosen_deal && recording.games > 0) outcome.chosen_deal_line = ChosenDealLine(recording, today);
  outcome.history_note = recorder.EndNote();
  return outcome;
}

}  // namespace tally
