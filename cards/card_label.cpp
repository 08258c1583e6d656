#include "cards/card_label.hpp"

namespace tally {

namespace {

constexpr std::string_view kRanks[] = {"", "", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr char kSuits[] = {'H', 'D', 'C', 'S'};

}  // namespace

std::string CardLabel(Card card) {
  if (card < 1 || card > 52) return "?";
  return std::string(kRanks[CardRank(card)]) + kSuits[CardSuit(card) - kHearts];
}

std::optional<Card> CardOfLabel(std::string_view label) {
  if (label.size() < 2 || label.size() > 3) return std::nullopt;
  const std::string_view rank = label.substr(0, label.size() - 1);
  for (int suit = 0; suit < 4; ++suit) {
    if (label.back() != kSuits[suit]) continue;
    for (int r = 2; r <= 14; ++r)
      if (rank == kRanks[r]) return suit * 13 + (r - 1);
  }
  return std::nullopt;
}

}  // namespace tally
