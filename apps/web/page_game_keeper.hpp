// The web page's game in progress, kept in the page's storage after every
// placement (game-<tab>.txt beside the score files, under the name of the
// tab that plays it), so that a reload, or a phone that dropped the page in
// the background, takes the game up again at the same turn, and another
// tab of the page neither takes it up nor writes it. One line: "tmosaics-game 1 <system id> <deal> <chosen> <daily>
// <positions, comma-separated>". A finished or abandoned game leaves the
// file empty. Written under the lock between tabs, whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flow/game_recording.hpp"
#include "platform/platform.hpp"

namespace tally {

class PageGameKeeper final : public GameKeeper {
 public:
  // The kept game's file for the tab of that name (16 hexadecimal digits,
  // as the page names its tabs); "game.txt" for any other name.
  static std::string FileNameOfTab(std::string_view tab);

  PageGameKeeper(FileDevice& files, std::string_view tab) : files_(files), file_name_(FileNameOfTab(tab)) {}

  std::optional<KeptGame> Kept() override;
  void Keep(const KeptGame& game) override;
  void Forget() override;

 private:
  void Write(const std::string& line);
  FileDevice& files_;
  std::string file_name_;
};

}  // namespace tally
