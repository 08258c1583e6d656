#include "strategy/notation.hpp"

#include "cards/card_label.hpp"

#include "strategy/quoted_text.hpp"

#include <cctype>
#include <vector>

namespace tally::strategy {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

int SuitOfText(std::string_view text) {
  if (text == "H" || text == "\u2665" || text == "\u2661") return kHearts;
  if (text == "D" || text == "\u2666" || text == "\u2662") return kDiamonds;
  if (text == "C" || text == "\u2663" || text == "\u2667") return kClubs;
  if (text == "S" || text == "\u2660" || text == "\u2664") return kSpades;
  return 0;
}

int RankOfText(std::string_view text) {
  if (text.size() == 1 && text[0] >= '2' && text[0] <= '9') return text[0] - '0';
  if (text == "10" || text == "T") return 10;
  if (text == "J") return 11;
  if (text == "Q") return 12;
  if (text == "K") return 13;
  if (text == "A") return 14;
  return 0;
}

bool IsFreeCell(std::string_view token) { return token == "." || token == "-" || token == "--" || token == "_"; }

}  // namespace

bool ParseCard(std::string_view text, Card& card, std::string& error) {
  const std::string upper = Upper(text);
  // The suit is the last character, or the last glyph (three bytes in UTF-8).
  for (const std::size_t suit_length : {std::size_t{1}, std::size_t{3}}) {
    if (upper.size() <= suit_length) continue;
    const int suit = SuitOfText(std::string_view(upper).substr(upper.size() - suit_length));
    const int rank = RankOfText(std::string_view(upper).substr(0, upper.size() - suit_length));
    if (suit != 0 && rank != 0) {
      card = (suit - 3) * 13 + (rank - 1);
      return true;
    }
  }
  error = "unknown card " + Quoted(text) + " (a rank 2-10, J, Q, K or A, then a suit H, D, C or S, e.g. QS or 10h)";
  return false;
}

std::string CardText(Card card) { return CardLabel(card); }

bool ParseTable(std::string_view text, std::array<Card, 26>& cells, std::string& error) {
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) tokens.push_back(current);
    current.clear();
  };
  for (const char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch)) || ch == ',' || ch == '/' || ch == '|') flush();
    else current += ch;
  }
  flush();
  if (tokens.size() != 25) {
    error = "the table has " + std::to_string(tokens.size()) + " cells; it needs 25 (a card or \".\" for each position)";
    return false;
  }
  cells.fill(0);
  std::array<int, 53> position_of{};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    if (IsFreeCell(tokens[i])) continue;
    Card card = 0;
    if (!ParseCard(tokens[i], card, error)) {
      error = "position " + std::to_string(position) + ": " + error;
      return false;
    }
    if (position_of[static_cast<std::size_t>(card)] != 0) {
      error = "card " + CardText(card) + " is given twice (positions " +
              std::to_string(position_of[static_cast<std::size_t>(card)]) + " and " + std::to_string(position) + ")";
      return false;
    }
    position_of[static_cast<std::size_t>(card)] = position;
    cells[static_cast<std::size_t>(position)] = card;
  }
  return true;
}

}  // namespace tally::strategy
