#include "flow/title_screen.hpp"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "cards/points_systems.hpp"
#include "console/console.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"
#include "tally_version.hpp"

namespace tally {

namespace {

// The card-shape logo: two bands of cards carrying TALLY and MOSAICS, every
// other card raised by one row. Each row is drawn centred.
constexpr std::array<const char*, 10> kLogo = {
    "┌───┐     ┌───┐     ┌───┐",
    "│ T │┌───┐│ L │┌───┐│ Y │",
    "│   ││ A ││   ││ L ││   │",
    "└───┘│   │└───┘│   │└───┘",
    "└───┘     └───┘",
    "┌───┐     ┌───┐     ┌───┐",
    "┌───┐│ O │┌───┐│ A │┌───┐│ C │┌───┐",
    "│ M ││   ││ S ││   ││ I ││   ││ S │",
    "│   │└───┘│   │└───┘│   │└───┘│   │",
    "└───┘     └───┘     └───┘     └───┘",
};

constexpr std::array<const char*, 4> kCredits = {
    "Designed and programmed by the Tally Mosaics team",
    "Card faces drawn with the characters of the text screen",
    "Two points tables: American and English",
    "Thanks to everyone who played the test deals",
};

constexpr std::array<const char*, 4> kNotice = {
    "Tally Mosaics is free to play.",
    "You may copy it and give it to your friends at no charge.",
    "It comes with no warranty of any kind.",
    "May every row of your table be a royal flush!",
};

constexpr std::array<const char*, 17> kInstructions = {
    "Tally Mosaics is a one-deck solitaire in which 25 cards are drawn from the",
    "deck one by one, and placed to best advantage on a table of five rows of",
    "five cards each.  The object is to make as high a score as possible in the",
    "ten poker hands formed by the five rows and five columns.  For your",
    "convenience, a chart is displayed in the 'Scoring' box which shows the",
    "points given for each possible poker hand.",
    "There are two scoring methods: the American system, which is based on the",
    "relative likelihood of the hands in regular poker, and the English system,",
    "which is based on the the relative difficulty of forming the hands in Tally",
    "Mosaics.  You may choose the scoring method from the main screen.",
    "During play, you are shown 25 cards (the deck), of which only the top card",
    "is visible.  On the right side of the screen is the table of possible card",
    "positions (1-25).  If you are using a mouse, position the cursor over the",
    "desired card position and press either mouse button.  If you don't have a",
    "mouse, type a number from 1 to 25 and press Enter.  You may also press 'Q'",
    "to quit, or press Esc (the 'boss switch') to bring up a (hopefully) safe",
    "screen.  Press any key to return to the game.",
};

// The instruction lines that open a new paragraph, after an empty row.
constexpr std::size_t kSecondParagraph = 6;
constexpr std::size_t kThirdParagraph = 10;

constexpr int kSingleLine = 1;
constexpr int kSingleAcrossDoubleDown = 4;

}  // namespace

void DrawTitleScreen(TextScreen& console, const ColourSchemeRecord& colours) {
  int row = 1;
  for (const char* line : kLogo) ShowCentred(console, row++, Cp437(line), colours.HighlightAttribute);

  // One row left blank under the logo.
  ShowCentred(console, ++row, "A Game Of Solitaire", colours.HighlightAttribute);
  ShowCentred(console, ++row, std::string("Version ") + kTallyVersion, colours.HighlightAttribute);

  row = 15;
  for (const char* line : kCredits) ShowCentred(console, row++, line, colours.NormalAttribute);

  DrawFrame(console, 19, 1, 24, 80, kSingleAcrossDoubleDown, colours.HighlightAttribute);
  row = 20;
  for (const char* line : kNotice) ShowCentred(console, row++, line, colours.NormalAttribute);
}

namespace {

constexpr std::string_view kMenuQuestion = "Instructions, American play, or English play (I/A/E)?";

// The column of a letter among the question's choices "(I/A/E)" on row 25,
// 0 when the question does not show it.
int ChoiceColumn(char letter) {
  const std::size_t open = kMenuQuestion.rfind('(');
  const std::size_t at = kMenuQuestion.find(letter, open);
  return at == std::string_view::npos ? 0 : CentringColumn(kMenuQuestion.size()) + static_cast<int>(at);
}

}  // namespace

const PointsSystem* TitleMenu(Console& console, const RunSettings& settings) {
  const ColourSchemeRecord& colours = settings.colours;
  // Centred on row 25 the question puts I, A and E in columns 60, 62, 64;
  // the pointer stays on those five columns.
  const int first_choice = ChoiceColumn('(') + 1;
  const int last_choice = ChoiceColumn(')') - 1;
  for (;;) {
    ShowMessageText(console, colours, std::string(kMenuQuestion), colours.NormalAttribute);
    if (settings.mouse) SetTextPointer(console, -2, -2);
    const auto [key, column] = WaitForMessageLineAnswer(
        console, {.first_column = first_choice, .last_column = last_choice, .pointer_x = last_choice, .pointer_y = 25,
                  .cursor_column = 68});
    for (const PointsSystem& system : settings.points_systems->All()) {
      const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(system.menu_key))));
      const int letter_column = ChoiceColumn(system.menu_key);
      if (key == letter || (letter_column != 0 && column == letter_column)) return &system;
    }
    if (key == std::string(1, kInstructionsMenuKey) || column == ChoiceColumn(kInstructionsMenuKey)) return nullptr;
    console.RejectSound();
  }
}

void ShowInstructions(Console& console, const ColourSchemeRecord& colours) {
  console.SetColours(colours.NormalForeground, colours.NormalBackground);
  console.ClearScreen();
  DrawFrame(console, 1, 1, 24, 80, kSingleLine, colours.NormalAttribute);

  ShowCentred(console, 1, " T A L L Y   M O S A I C S ", colours.HeadingAttribute);

  int row = 3;
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    if (i == kSecondParagraph || i == kThirdParagraph) ++row;
    ShowAt(console, row++, 3, kInstructions[i], colours.NormalAttribute);
  }

  ShowMessageText(console, colours, "Press any key ...", colours.NormalAttribute);
  const std::string key =
      WaitForMessageLineAnswer(
          console, {.first_column = 32, .last_column = 48, .pointer_x = 25, .pointer_y = 48, .cursor_column = 50})
          .key;
  // Any key leaves the page: an extended key is taken whole, so that its
  // scan code cannot answer the next question.
  if (key == std::string(1, '\0')) console.WaitKey();
}

}  // namespace tally
