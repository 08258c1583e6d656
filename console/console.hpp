// The console the game takes from its machine: cursor, colour pair, text
// output, keys, tones, pauses, the date, random numbers, what the machine
// says of its display and the command tail. One object over the platform's
// devices, made of three parts (console/text_screen.hpp, key_input.hpp,
// tones_and_time.hpp): whatever only draws, only reads keys or only sounds
// is handed the one part it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cards/game_random.hpp"
#include "console/key_input.hpp"
#include "console/text_screen.hpp"
#include "console/tones_and_time.hpp"
#include "platform/platform.hpp"

namespace tally {

inline constexpr char kEnterKey = 13;
inline constexpr char kBackspaceKey = 8;
inline constexpr char kEscKey = 27;

// "##", "###", "##.": the value right-aligned in as many places as there are
// '#', then the template's other characters. A value too wide for its field
// is written whole.
std::string NumberFieldText(std::string_view field_template, int value);
std::string NumberText(int value);
// a..z become A..Z; every other key stays as it is.
char UpperCaseKey(std::uint8_t key);

// The whole console is its three parts, drawing and text, input, and
// tones and time, over one machine; each caller takes only the part it uses.
// What start-up asks of the machine itself is the whole console's.
class Console final : public TextScreen, public KeyInput, public TonesAndTime {
 public:
  // A console on no machine: only for a value to assign a real one to.
  Console() = default;
  // The console on a machine: cursor at row 1, column 1, shown; colour pair
  // 7 on 0; the random generator seeded 0; no mouse until ResetMouse finds one.
  explicit Console(const Platform& platform);

  const Platform& Devices() const { return platform_; }

  bool MonochromeDisplay();
  std::string CommandTail();  // leading blanks dropped, case kept

  // Drawing and text.
  void SelectTextMode() override;
  void PlaceCursor(std::optional<int> row, std::optional<int> column = std::nullopt,
                   std::optional<int> visible = std::nullopt) override;
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  bool CursorVisible() const override { return visible_; }
  void SetColours(int foreground, int background) override;
  std::uint8_t CurrentAttribute() const override;
  void ClearScreen() override;
  void WriteText(std::string_view text, bool newline = false) override;
  void WriteNumberField(std::string_view field_template, int value) override;
  ScreenDevice& Cells() override { return *platform_.screen; }

  // Input.
  std::uint8_t WaitKey() override;
  std::uint8_t WaitWholeKey() override;
  std::string PollKey() override;
  std::string ReadLine(const std::function<void()>& refuse = {}) override;
  void AwaitInput() override { platform_.keyboard->AwaitInput(-1); }
  bool ResetMouse() override;
  bool MousePresent() const override { return mouse_present_; }
  MouseDevice& Mouse() override { return *platform_.mouse; }

  // Tones and time.
  void PlayTone(double hertz, double ticks) override;
  void PlayAlertTone(double hertz, double ticks) override;
  void RejectSound() override;
  void Beep() override;
  void PauseOrKey(double seconds) override;
  void WaitSeconds(double seconds) override;
  void WaitNextTick() override { platform_.clock->SleepUntilNextTick(); }
  std::string TodayText() override;
  std::uint64_t SeedRandom() override;
  void SeedRandomWith(std::uint64_t seed) override;
  double RandomFraction() override;
  void UseRandomSource(std::function<double()> source) override;

 private:
  void SyncCursor();
  void PutCharacter(std::uint8_t code);
  void NewLine();
  // For the waits that only a key answers: the clicks made meanwhile pass.
  bool KeyWaitingClicksPass();
  void WaitUntilQuiet();
  std::string TypeLine(const std::function<void()>& refuse);

  Platform platform_;
  int row_ = 1;
  int column_ = 1;
  bool visible_ = true;
  int foreground_ = 7;
  int background_ = 0;
  GameGenerator generator_{0};
  std::function<double()> random_source_;
  bool mouse_present_ = false;
};

}  // namespace tally
