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

std::string DealOfTheDayLine(const UtcDate& date, DealNumber deal) {
  char line[96];
  std::snprintf(line, sizeof line, "The deal of the day, %04d-%02d-%02d (UTC), is deal %llu.", date.year, date.month,
                date.day, static_cast<unsigned long long>(deal));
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
  if (recording.daily && recording.games > 0) outcome.deal_of_the_day = DealOfTheDayLine(today, *recording.chosen_deal);
  outcome.history_note = recorder.EndNote();
  return outcome;
}

}  // namespace tally
