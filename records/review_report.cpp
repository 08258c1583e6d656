/*
 * Lays out one reviewed game, either as text in columns or as a JSON object. Both forms take the
 * facts of the game from the record and the turns, losses and tables from the review, so the two
 * must belong together. The review's costliest list holds positions in its turns list, and both
 * forms look the turns up through it. The text shows expected points with two decimals through
 * Fixed, while the JSON keeps them as numbers through Rounded.
 */
#include "records/review_report.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "history/inert_text.hpp"
#include "strategy/notation.hpp"

namespace tally::records {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Fills up with spaces to `width`, before the text unless `left` is set. Longer text comes back
// whole, so it shifts the columns after it but loses nothing.
std::string Padded(const std::string& text, std::size_t width, bool left = false) {
  if (text.size() >= width) return text;
  return left ? text + std::string(width - text.size(), ' ') : std::string(width - text.size(), ' ') + text;
}

// Card 0 stands for an empty cell, which an abandoned game can leave in its table.
std::string CellText(Card card) { return card == 0 ? "." : strategy::CardText(card); }

// Five rows of five cells, each cell four columns wide.
std::vector<std::string> Grid(const TableArray& table) {
  std::vector<std::string> rows;
  for (int row = 0; row < 5; ++row) {
    std::string text;
    // Cells are numbered from 1, row by row: the first row is 1 to 5 and the last ends at 4 * 5 +
    // 5 = 25. Element 0 is not shown.
    for (int column = 1; column <= 5; ++column)
      text += Padded(CellText(table[static_cast<std::size_t>(row * 5 + column)]), 4);
    rows.push_back(text);
  }
  return rows;
}

// Two decimals, still as a number: 1.236 becomes 123.6, then 124, then 1.24.
double Rounded(double value) { return std::round(value * 100) / 100; }

// One flat array of 25 texts in the order of the positions, so a turn's position p is found at
// index p - 1.
nlohmann::ordered_json TableJson(const TableArray& table) {
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  for (int p = 1; p <= 25; ++p) cells.push_back(CellText(table[static_cast<std::size_t>(p)]));
  return cells;
}

}  // namespace

std::string TableTitle(const std::string& table, const PointsSystems& systems) {
  const PointsSystem* system = systems.WithId(table);
  return system != nullptr ? system->name : InertText(table);
}

std::string ReviewText(const GameRecord& record, const GameReview& review, const PointsSystems& systems) {
  std::string text = "The game of " + InertText(record.time) + ", " + TableTitle(record.table, systems) + " points, deal " +
                     std::to_string(record.deal) + (record.daily ? " (the deal of the day)" : "") + "\n";
  if (record.Finished()) {
    // A finished record without a total is shown as 0.
    text += "Your total: " + std::to_string(record.total.value_or(0)) + "\n";
  } else {
    // One position is recorded for each card placed, so their number tells how far the game got.
    text += "Abandoned after " + std::to_string(record.positions.size()) + " of 25 cards\n";
  }
  text += "\nYour table:\n";
  for (const std::string& row : Grid(review.table)) text += "  " + row + "\n";

  text += "\nTurn  Card  You  Expert  Your expected  Expert's expected   Loss\n";
  for (const ReviewedTurn& turn : review.turns) {
    // The widths are those of the headings above, 4, 4, 3, 6, 13, 17 and 5, with two spaces
    // between them; a change to a heading needs the same change here.
    text += Padded(std::to_string(turn.turn), 4) + "  " + Padded(strategy::CardText(turn.card), 4) + "  " +
            Padded(std::to_string(turn.played), 3) + "  " + Padded(std::to_string(turn.best), 6) + "  " +
            Padded(Fixed(turn.played_expected, 2), 13) + "  " + Padded(Fixed(turn.best_expected, 2), 17) + "  " +
            Padded(Fixed(turn.loss, 2), 5) + (turn.exact ? "  exact" : "") + "\n";
  }
  text += "\nExpected points lost: " + Fixed(review.total_loss, 2) + "\n";
  // The empty list decides this sentence, not the sum of the losses printed above it.
  if (review.costliest.empty()) {
    text += "Every card went where the expert would have put it.\n";
  } else {
    text += "The costliest placements:\n";
    for (const int index : review.costliest) {
      // The list gives places counted from 0, whereas the number printed is the turn's own.
      const ReviewedTurn& turn = review.turns[static_cast<std::size_t>(index)];
      text += "  turn " + std::to_string(turn.turn) + ", " + strategy::CardText(turn.card) + ": position " +
              std::to_string(turn.played) + " instead of " + std::to_string(turn.best) + ", " + Fixed(turn.loss, 2) +
              " points" + (turn.why.empty() ? "" : " (" + turn.why + ")") + "\n";
    }
  }
  text += "\nThe expert's table on the same cards, dealt in the same order (total " +
          std::to_string(review.expert_total) + "):\n";
  for (const std::string& row : Grid(review.expert_table)) text += "  " + row + "\n";
  return text;
}

std::string ReviewJson(const GameRecord& record, const GameReview& review) {
  using json = nlohmann::ordered_json;
  // The ordered kind of JSON object keeps its keys in the order they are set here, where the plain
  // one would sort them.
  json game;
  game["time"] = record.time;
  // The id as recorded, not the title the text form shows; the dump at the end does the escaping.
  game["table"] = record.table;
  game["deal"] = record.deal;
  game["daily"] = record.daily;
  game["chosen"] = record.chosen;
  game["finished"] = record.Finished();
  // The key is there for abandoned games too, with null for a total that does not exist.
  game["total"] = record.total ? json(*record.total) : json(nullptr);
  game["hints"] = record.hints;
  game["entered"] = record.entered;
  json cards = json::array();
  for (const Card card : record.cards) cards.push_back(strategy::CardText(card));
  game["cards"] = cards;

  json turns = json::array();
  for (const ReviewedTurn& turn : review.turns) {
    // A braced list of pairs that each begin with a string becomes a JSON object, so this adds one
    // object per turn.
    turns.push_back({{"turn", turn.turn},
                     {"card", strategy::CardText(turn.card)},
                     {"played", turn.played},
                     {"best", turn.best},
                     {"played_expected", Rounded(turn.played_expected)},
                     {"best_expected", Rounded(turn.best_expected)},
                     {"loss", Rounded(turn.loss)},
                     {"exact", turn.exact},
                     {"why", turn.why}});
  }
  json costliest = json::array();
  // Turn numbers are written instead of list places, so a reader can match them with the "turn"
  // values above.
  for (const int index : review.costliest) costliest.push_back(review.turns[static_cast<std::size_t>(index)].turn);

  json result;
  result["game"] = game;
  result["table"] = TableJson(review.table);
  result["turns"] = turns;
  result["total_loss"] = Rounded(review.total_loss);
  result["costliest_turns"] = costliest;
  result["expert_table"] = TableJson(review.expert_table);
  result["expert_total"] = review.expert_total;
  // Every character beyond ASCII escaped too: no control of any kind, nor a
  // byte that is no UTF-8, reaches a terminal the object is printed on.
  return result.dump(-1, ' ', true, json::error_handler_t::replace) + "\n";
}

}  // namespace tally::records
