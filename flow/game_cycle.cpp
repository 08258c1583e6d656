#include "flow/game_cycle.hpp"

#include "coaching/coach.hpp"
#include "console/console_operations.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "flow/play_screen.hpp"
#include "flow/start_up.hpp"
#include "flow/title_screen.hpp"
#include "platform/program_end.hpp"
#include "scores/high_score_step.hpp"
#include "settings/run_settings.hpp"
#include "views/end_of_game_scoring.hpp"

namespace tally {

std::string ChosenScoringSystem = "A";

void GameCycle() {
  while (GamePass() == PlayAgainAnswer::kAgain) {
  }
  ShutDown();
}

PlayAgainAnswer GamePass() {
  for (;;) {
    SelectTextMode();
    SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
    ClearScreen();
    DrawTitleScreen();
    ShowCoachNote();
    const MenuChoice choice = TitleMenu();
    if (choice == MenuChoice::kInstructions) {
      ShowInstructions();
      continue;
    }
    ChosenScoringSystem.assign(1, choice == MenuChoice::kEnglish ? 'E' : 'A');
    if (PlayGame() == GameOutcome::kCompleted) {
      const int total = ComputeScores();
      ShowExpertResult(total);
      HighScoreStep(total, ChosenScoringSystem);
    }
    return PlayAgainPrompt();
  }
}

PlayAgainAnswer PlayAgainPrompt() {
  for (;;) {
    ShowMessageText("Play Again (Y/N)?", ColourScheme.NormalAttribute);
    std::string key;
    int column = 0;
    WaitForMessageLineAnswer(44, 46, 44, 25, 50, key, column);
    if (key == "Y" || column == 44) return PlayAgainAnswer::kAgain;
    if (key == "N" || column == 46) return PlayAgainAnswer::kStop;
    RejectSound();
  }
}

void ShutDown() {
  SetColours(7, 0);
  RestoreRectangle(1, 1, 25, 80, StartupImage.data());
  throw ProgramEnd{0};
}

}  // namespace tally
