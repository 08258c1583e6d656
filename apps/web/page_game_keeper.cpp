/*
 * Stores a game in progress as one line of text and reads it back. Keep joins seven words with
 * spaces, Forget writes an empty text, and both go through Write, which replaces the whole
 * content. Kept splits the text again and gives no game as soon as a check fails. The word order
 * in Keep and the indexes in Kept must change together.
 */
#include "page_game_keeper.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tally {

namespace {

constexpr const char* kFormat = "tmosaics-game";
constexpr int kVersion = 1;

}  // namespace

std::string PageGameKeeper::FileNameOfTab(std::string_view tab) {
  // Lowercase hexadecimal digits alone get into the file name, so a tab's name cannot bring in a
  // slash or a dot.
  const bool named = tab.size() == 16 && tab.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  return named ? "game-" + std::string(tab) + ".txt" : "game.txt";
}

std::optional<KeptGame> PageGameKeeper::Kept() {
  std::string text, error;
  const FileStatus status = files_.Read(
      file_name_,
      [&](ByteSource& bytes) {
        char buffer[512];
        // Bounds what an overlong file can take: once 4096 bytes are held, the next piece read is
        // dropped and the loop ends.
        for (std::ptrdiff_t n; (n = bytes.Read(buffer, sizeof buffer)) > 0 && text.size() < 4096;)
          text.append(buffer, static_cast<std::size_t>(n));
      },
      error);
  if (status != FileStatus::kDone) return std::nullopt;
  // Anything but a whole line of this form is no game to take up. (No
  // string streams: they would cost the page's module a third of its size.)
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  const auto number = [](const std::string& digits, std::uint64_t& value) {
    if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoull(digits);
    return true;
  };
  std::uint64_t version = 0, chosen = 0, daily = 0;
  KeptGame game;
  if (words.size() != 7 || words[0] != kFormat || !number(words[1], version) || version != kVersion ||
      !number(words[3], game.deal) || !number(words[4], chosen) || !number(words[5], daily))
    return std::nullopt;
  game.system = words[2];
  game.chosen = chosen != 0;
  game.daily = daily != 0;
  std::string item;
  // Runs one step past the end so that the end closes the last item as a comma does: "3,17" gives
  // 3 at the comma and 17 at index 4. An empty item, as in "3,,17", refuses the whole line.
  for (std::size_t at = 0; at <= words[6].size(); ++at) {
    if (at < words[6].size() && words[6][at] != ',') {
      item += words[6][at];
      continue;
    }
    std::uint64_t position = 0;
    if (!number(item, position) || position < 1 || position > 25) return std::nullopt;
    game.positions.push_back(static_cast<int>(position));
    item.clear();
  }
  // 25 positions fill the table, which leaves no turn to take up.
  if (game.positions.empty() || game.positions.size() >= 25) return std::nullopt;
  return game;
}

void PageGameKeeper::Keep(const KeptGame& game) {
  std::string positions;
  for (const int position : game.positions) positions += (positions.empty() ? "" : ",") + std::to_string(position);
  // Without a position the line would have six words, which Kept refuses; the file stays as it
  // was.
  if (positions.empty()) return;
  Write(std::string(kFormat) + " " + std::to_string(kVersion) + " " + game.system + " " + std::to_string(game.deal) + " " +
        (game.chosen ? "1" : "0") + " " + (game.daily ? "1" : "0") + " " + positions + "\n");
}

// An empty text splits into no words, so Kept finds no game in it.
void PageGameKeeper::Forget() { Write(""); }

void PageGameKeeper::Write(const std::string& line) {
  // A game the storage refuses to keep is simply not taken up again.
  std::string error;
  files_.Update(
      file_name_, 0,
      [&](ByteSource&, std::string& replacement) {
        replacement = line;
        return true;
      },
      error);
}

}  // namespace tally
