// The web page's game in progress, kept in the page's storage after every
// placement (game.txt beside the score files), so that a reload, or a phone
// that dropped the page in the background, takes the game up again at the
// same turn. One line: "tmosaics-game 1 <system id> <deal> <chosen> <daily>
// <positions, comma-separated>". A finished or abandoned game leaves the
// file empty. Written under the lock between tabs, whole or not at all.
#pragma once

#include <optional>

#include "flow/game_recording.hpp"
#include "platform/platform.hpp"

namespace tally {

class PageGameKeeper final : public GameKeeper {
 public:
  static constexpr const char* kFileName = "game.txt";

  explicit PageGameKeeper(FileDevice& files) : files_(files) {}

  std::optional<KeptGame> Kept() override;
  void Keep(const KeptGame& game) override;
  void Forget() override;

 private:
  void Write(const std::string& line);
  FileDevice& files_;
};

}  // namespace tally
