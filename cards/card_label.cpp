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
  int rank = 0;
  if (label.size() == 3) {
    if (label[0] == '1' && label[1] == '0') rank = 10;
  } else if (label[0] >= '2' && label[0] <= '9') {
    rank = label[0] - '0';
  } else {
    for (int r = 11; r <= 14; ++r)
      if (label[0] == kRanks[r][0]) rank = r;
  }
  if (rank == 0) return std::nullopt;
  for (int suit = 0; suit < 4; ++suit)
    if (label.back() == kSuits[suit]) return suit * 13 + (rank - 1);
  return std::nullopt;
}

}  // namespace tally
