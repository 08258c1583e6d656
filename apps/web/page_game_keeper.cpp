#include "page_game_keeper.hpp"

#include <sstream>
#include <string>

namespace tally {

namespace {

constexpr const char* kFormat = "tmosaics-game";
constexpr int kVersion = 1;

}  // namespace

std::optional<KeptGame> PageGameKeeper::Kept() {
  std::string text, error;
  const FileStatus status = files_.Read(
      kFileName,
      [&](ByteSource& bytes) {
        char buffer[512];
        for (std::ptrdiff_t n; (n = bytes.Read(buffer, sizeof buffer)) > 0 && text.size() < 4096;)
          text.append(buffer, static_cast<std::size_t>(n));
      },
      error);
  if (status != FileStatus::kDone) return std::nullopt;
  // Anything but a whole line of this form is no game to take up.
  std::istringstream line(text);
  std::string format, positions;
  int version = 0, chosen = 0, daily = 0;
  KeptGame game;
  if (!(line >> format >> version >> game.system >> game.deal >> chosen >> daily >> positions)) return std::nullopt;
  if (format != kFormat || version != kVersion) return std::nullopt;
  game.chosen = chosen != 0;
  game.daily = daily != 0;
  std::istringstream list(positions);
  for (std::string item; std::getline(list, item, ',');) {
    if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int position = std::stoi(item);
    if (position < 1 || position > 25) return std::nullopt;
    game.positions.push_back(position);
  }
  if (game.positions.empty() || game.positions.size() >= 25) return std::nullopt;
  return game;
}

void PageGameKeeper::Keep(const KeptGame& game) {
  std::string positions;
  for (const int position : game.positions) positions += (positions.empty() ? "" : ",") + std::to_string(position);
  if (positions.empty()) return;
  Write(std::string(kFormat) + " " + std::to_string(kVersion) + " " + game.system + " " + std::to_string(game.deal) + " " +
        (game.chosen ? "1" : "0") + " " + (game.daily ? "1" : "0") + " " + positions + "\n");
}

void PageGameKeeper::Forget() { Write(""); }

void PageGameKeeper::Write(const std::string& line) {
  // A game the storage refuses to keep is simply not taken up again.
  std::string error;
  files_.Update(
      kFileName, 0,
      [&](ByteSource&, std::string& replacement) {
        replacement = line;
        return true;
      },
      error);
}

}  // namespace tally
