/*
 * Packs a finished game into 21 bytes spelled as 28 characters, and unpacks it again. The cards
 * and the total are not in the code: GameOfShareCode deals the cards from the deal number and
 * scores them through ScoreOfRecord. The points table travels as a place in a list, so both
 * directions need the same order of systems.
 */
#include "history/share_code.hpp"

#include <array>
#include <cstdint>

#include "history/record_line.hpp"

namespace tally {

namespace {

using Bytes = std::array<std::uint8_t, 21>;
using Wide = unsigned __int128;

// A character's place here is its 6-bit value, so changing the order would change the meaning of
// existing codes.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int ValueOfCharacter(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Covers bytes 0 to 19 only, as byte 20 holds the result. The multiplication wraps modulo 2^64.
std::uint8_t Check(const Bytes& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < 20; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return static_cast<std::uint8_t>(hash & 0xFF);
}

// 25! is about 1.55e25 and needs 84 bits, more than a 64-bit integer has.
Wide Factorial(int n) {
  Wide value = 1;
  for (int k = 2; k <= n; ++k) value *= static_cast<Wide>(k);
  return value;
}

}  // namespace

std::string ShareCode(const GameRecord& record, const PointsSystems& systems) {
  const PointsSystem* system = systems.WithId(record.table);
  if (system == nullptr || !record.Finished()) return "";
  const int index = systems.PlaceOf(*system);
  // Only seven bits are free for the place, since bit 7 marks the deal of the day.
  if (index > 127) return "";
  Bytes bytes{};
  for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(record.deal >> (56 - 8 * i));
  bytes[8] = static_cast<std::uint8_t>(static_cast<unsigned>(index) | (record.daily ? 0x80u : 0u));
  // The positions' order as its rank in the factorial number system.
  std::array<bool, 26> taken{};
  Wide rank = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    const int position = record.positions[i];
    int before = 0;  // free positions below this one
    for (int p = 1; p < position; ++p) before += taken[static_cast<std::size_t>(p)] ? 0 : 1;
    taken[static_cast<std::size_t>(position)] = true;
    // Each step makes room for a digit below 25 - i. If the first cards go to positions 3 and 5,
    // the digits are 2 and 3 (1, 2 and 4 are free below 5), and the rank goes from 2 to 2 * 24 + 3
    // = 51.
    rank = rank * static_cast<Wide>(25 - i) + static_cast<Wide>(before);
  }
  // Fills bytes 19 down to 9, lowest byte first, so the number reads most significant first.
  for (int i = 10; i >= 0; --i) {
    bytes[static_cast<std::size_t>(9 + i)] = static_cast<std::uint8_t>(rank & 0xFF);
    rank >>= 8;
  }
  bytes[20] = Check(bytes);
  std::string code;
  // 21 bytes make seven full groups of three, so no padding is needed.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                                bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) code += kAlphabet[(group >> shift) & 63];
  }
  return code;
}

bool LooksLikeShareCode(std::string_view text) {
  if (text.size() != kShareCodeLength) return false;
  for (const char c : text)
    if (ValueOfCharacter(c) < 0) return false;
  return true;
}

std::optional<GameRecord> GameOfShareCode(std::string_view code, std::string& why, const PointsSystems& systems) {
  if (!LooksLikeShareCode(code)) {
    why = "a share code is 28 letters, digits, - and _";
    return std::nullopt;
  }
  Bytes bytes{};
  for (std::size_t i = 0; i < kShareCodeLength; i += 4) {
    std::uint32_t group = 0;
    // LooksLikeShareCode has already ruled out the -1 of ValueOfCharacter, which the cast would
    // turn into a huge number.
    for (std::size_t k = 0; k < 4; ++k) group = group << 6 | static_cast<std::uint32_t>(ValueOfCharacter(code[i + k]));
    for (std::size_t k = 0; k < 3; ++k) bytes[i / 4 * 3 + k] = static_cast<std::uint8_t>(group >> (16 - 8 * k));
  }
  if (Check(bytes) != bytes[20]) {
    why = "its check does not match (a character mistyped?)";
    return std::nullopt;
  }
  GameRecord record;
  for (int i = 0; i < 8; ++i) record.deal = record.deal << 8 | bytes[static_cast<std::size_t>(i)];
  record.daily = (bytes[8] & 0x80) != 0;
  record.chosen = true;
  const std::size_t index = bytes[8] & 0x7F;
  if (index >= systems.All().size()) {
    why = "its points system is not one the game knows";
    return std::nullopt;
  }
  record.table = systems.All()[index].id;
  Wide rank = 0;
  for (int i = 0; i < 11; ++i) rank = rank << 8 | bytes[static_cast<std::size_t>(9 + i)];
  // Eleven bytes can hold numbers beyond 25!. The divisions below would drop the excess and yield
  // some other order.
  if (rank >= Factorial(25)) {
    why = "its positions are no order of the 25";
    return std::nullopt;
  }
  // The digits of the factorial number system, the last card's first.
  std::array<int, 25> digits{};
  // Undoes the ranking from its last step: the bases run 1, 2, up to 25.
  for (int i = 24; i >= 0; --i) {
    const Wide base = static_cast<Wide>(25 - i);
    digits[static_cast<std::size_t>(i)] = static_cast<int>(rank % base);
    rank /= base;
  }
  std::array<bool, 26> taken{};
  for (std::size_t i = 0; i < 25; ++i) {
    int skip = digits[i];
    int position = 1;
    // Skips as many free positions as the digit says: digits 2 and 3 give positions 3 and 5 again.
    // The digit is less than the number of free positions, so the search ends by 25.
    for (;; ++position) {
      if (taken[static_cast<std::size_t>(position)]) continue;
      if (skip-- == 0) break;
    }
    taken[static_cast<std::size_t>(position)] = true;
    record.positions.push_back(position);
  }
  record.cards = CardsOfDeal(record.deal);
  // Needs the table, positions and cards set above.
  record.total = ScoreOfRecord(record, systems);
  return record;
}

}  // namespace tally
