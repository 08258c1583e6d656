// A finished game in a short text a player can pass on: the share code.
// It holds the deal's number, the points system and where each of the 25
// cards went, so that anyone's `tmosaics --review CODE` reviews exactly that
// game and `tmosaics-sim` replays it.
//
// The code is 28 characters of the URL-safe Base64 alphabet (A-Z, a-z, 0-9,
// "-" and "_") spelling 21 bytes, most significant first:
//   bytes 0-7    the deal's number;
//   byte 8       the points system's place in the game's list of them (0
//                American, 1 English) in bits 0-6, and bit 7 set for the
//                deal of the day;
//   bytes 9-19   the order of the positions: the rank of the 25 positions,
//                in the order the cards went to them, among all 25!
//                orders (each position's place among those still free,
//                counted in the factorial number system);
//   byte 20      a check: the last byte of the 64-bit FNV-1a hash of bytes
//                0-19, so that a mistyped code is refused rather than read
//                as another game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/points_systems.hpp"
#include "history/game_record.hpp"

namespace tally {

inline constexpr std::size_t kShareCodeLength = 28;

// The code of a finished game of a system of `systems`; "" for a game not
// finished or of a system not among them.
std::string ShareCode(const GameRecord& record, const PointsSystems& systems = BuiltInPointsSystems());

// Whether the text has the form of a share code: 28 characters of its
// alphabet. Whether it is one is for GameOfShareCode to say.
bool LooksLikeShareCode(std::string_view text);

// The game a code holds: its deal's cards, its positions and the total they
// score, a chosen deal (the deal of the day when the code says so), no time,
// no hints, not entered, no expert's total. Nothing, and `why` says what is
// wrong, for a text that is no share code of these systems.
std::optional<GameRecord> GameOfShareCode(std::string_view code, std::string& why,
                                          const PointsSystems& systems = BuiltInPointsSystems());

}  // namespace tally
