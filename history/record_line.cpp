/*
 * Writes a game record as one line of JSON and reads such a line back with checks. Reading tries
 * ReadWrittenFields first and ReadAnyFields second, then moves the fields one by one into a
 * GameRecord, stopping at the first that fails with the reason in `why`. Last, Believed scores the
 * cards again through ScoreOfRecord and compares the result with the stored total. The key order
 * and spacing written by RecordLine are what ReadWrittenFields matches, so the two have to change
 * together.
 */
#include "history/record_line.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "cards/card_label.hpp"
#include "cards/table_scoring.hpp"
#include "history/inert_text.hpp"
#include "history/record_fields.hpp"

namespace tally {

namespace {

using nlohmann::json;

}  // namespace

std::string RecordLine(const GameRecord& record) {
  json line = json::object();
  line["v"] = record.version;
  line["time"] = record.time;
  line["table"] = record.table;
  line["deal"] = record.deal;
  line["daily"] = record.daily;
  line["chosen"] = record.chosen;
  // The version decides how cards are written, as numbers or as labels, and ParseRecordLine
  // accepts only the kind that belongs to the version.
  if (record.version == 1) {
    line["cards"] = record.cards;
  } else {
    json labels = json::array();
    for (const Card card : record.cards) labels.push_back(CardLabel(card));
    line["cards"] = labels;
  }
  line["positions"] = record.positions;
  line["total"] = record.total ? json(*record.total) : json(nullptr);
  line["hints"] = record.hints;
  line["entered"] = record.entered;
  line["expert"] = record.expert ? json(*record.expert) : json(nullptr);
  // The object keeps its keys sorted; the order written is the one above.
  std::string text = "{";
  bool first = true;
  for (const char* key : {"v", "time", "table", "deal", "daily", "chosen", "cards", "positions", "total", "hints",
                          "entered", "expert"}) {
    if (!first) text += ',';
    first = false;
    text += json(key).dump();
    text += ':';
    // An indent of -1 keeps the value on one line without blanks, and line breaks inside a text
    // are escaped. With the replace handler, bytes that are no UTF-8 become the replacement
    // character; the default handler would throw.
    text += line[key].dump(-1, ' ', false, json::error_handler_t::replace);
  }
  text += "}\n";
  return text;
}

namespace {

using Kind = FieldValue::Kind;

// Leaves `out` untouched on failure. The bounds are inclusive.
bool ReadInteger(const FieldValue& value, const char* name, std::int64_t low, std::int64_t high, std::int64_t& out,
                 std::string& why) {
  if (value.kind != Kind::kInteger && value.kind != Kind::kHuge) {
    why = std::string("\"") + name + "\" is missing or no whole number";
    return false;
  }
  // A kHuge value is a whole number above the largest int64, so it exceeds any `high` and is
  // reported as out of range, not as missing.
  if (value.kind == Kind::kHuge || value.integer < low || value.integer > high) {
    why = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = value.integer;
  return true;
}

bool ReadFlag(const FieldValue& value, const char* name, bool& out, std::string& why) {
  if (value.kind != Kind::kFlag) {
    why = std::string("\"") + name + "\" is missing or not true or false";
    return false;
  }
  out = value.flag;
  return true;
}

bool ReadText(const FieldValue& value, const std::string& text, const char* name, std::string& out,
              std::string& why) {
  // An empty text and one of more than 200 bytes are refused with the same message as a missing
  // one.
  if (value.kind != Kind::kText || text.empty() || text.size() > 200) {
    why = std::string("\"") + name + "\" is missing or no text";
    return false;
  }
  out = text;
  return true;
}

// A score that may be null.
bool ReadScore(const FieldValue& value, const char* name, std::optional<int>& out, std::string& why) {
  // A missing key is an error, while an explicit null means that the score is unknown.
  if (value.kind == Kind::kMissing) {
    why = std::string("\"") + name + "\" is missing";
    return false;
  }
  if (value.kind == Kind::kNull) {
    out.reset();
    return true;
  }
  std::int64_t number = 0;
  // These bounds also make the cast to int below lossless.
  if (!ReadInteger(value, name, -1'000'000, 1'000'000, number, why)) return false;
  out = static_cast<int>(number);
  return true;
}

// The record as far as its cards bear it out; nothing, and why, otherwise.
std::optional<GameRecord> Believed(GameRecord record, std::string& why, const PointsSystems& systems) {
  // The name comes from the line and goes into `why`, which may be printed, so it passes through
  // InertText first.
  const PointsSystem* system = systems.WithId(record.table);
  if (system == nullptr) {
    why = "the points table \"" + InertText(record.table) + "\" is not one the game knows";
    return std::nullopt;
  }
  if (!record.Finished() && record.total) {
    why = "an abandoned game with a total";
    return std::nullopt;
  }
  if (record.Finished()) {
    // The optional can be dereferenced: the points table was found above and the game is finished,
    // the two cases in which ScoreOfRecord returns nothing. The total is present too, because
    // ParseRecordLine refuses a finished game without one before it calls this.
    const int scored = *ScoreOfRecord(record, systems);
    if (*record.total != scored) {
      why = "the total " + std::to_string(*record.total) + " is not what its cards score (" + std::to_string(scored) +
            ")";
      return std::nullopt;
    }
  }
  // The expert's total is a table's score too: ten lines, each worth no
  // less than the least and no more than the most the points table gives.
  if (record.expert) {
    if (!WithinTableScores(system->points, *record.expert)) {
      why = "the expert's total " + std::to_string(*record.expert) + " is more or less than a table scores";
      return std::nullopt;
    }
  }
  return record;
}

}  // namespace

std::optional<GameRecord> ParseRecordLine(std::string_view line, std::string& why, const PointsSystems& systems) {
  // The new line goes before the carriage return, so that a line ending in "\r\n" loses both. The
  // exact reader needs this, as it accepts nothing after the closing brace.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  RecordFields fields;
  if (!ReadWrittenFields(line, fields)) {
    std::size_t error_at = std::string::npos;
    if (!ReadAnyFields(line, fields, error_at)) {
      // What a write cut short leaves: the start of an object that ends too soon.
      why = !line.empty() && line.front() == '{' && error_at != std::string::npos && error_at >= line.size()
                ? "cut short"
                : "not a JSON object";
      return std::nullopt;
    }
  }
  // Valid JSON such as 5 or [1] gets this far without a parse error.
  if (!fields.object) {
    why = "not a JSON object";
    return std::nullopt;
  }
  GameRecord record;
  std::int64_t value = 0;
  if (!ReadInteger(fields.version, "v", 1, 1'000'000, value, why)) return std::nullopt;
  // Format 3 is inside the range above and gets a message naming its number; 0 has already failed
  // as out of range.
  if (value != 1 && value != 2) {
    why = "a record of format " + std::to_string(value) + ", not 1 or 2";
    return std::nullopt;
  }
  record.version = static_cast<int>(value);
  if (!ReadText(fields.time, fields.time_text, "time", record.time, why) ||
      !ReadText(fields.table, fields.table_text, "table", record.table, why))
    return std::nullopt;
  // Deal numbers use all 64 bits without a sign, so the upper half arrives as kHuge and has to be
  // accepted here. A negative number is refused.
  if (fields.deal.kind == Kind::kHuge) {
    record.deal = fields.deal.huge;
  } else if (fields.deal.kind == Kind::kInteger && fields.deal.integer >= 0) {
    record.deal = static_cast<DealNumber>(fields.deal.integer);
  } else {
    why = "\"deal\" is missing or no deal number";
    return std::nullopt;
  }
  if (!ReadFlag(fields.daily, "daily", record.daily, why) || !ReadFlag(fields.chosen, "chosen", record.chosen, why) ||
      !ReadFlag(fields.hints, "hints", record.hints, why) || !ReadFlag(fields.entered, "entered", record.entered, why))
    return std::nullopt;

  // Exactly 25 elements also keeps the loop below within the 26 that a FieldList stores.
  if (!fields.cards.list || fields.cards.count != 25) {
    why = "\"cards\" is not a list of 25 cards";
    return std::nullopt;
  }
  // Indexed by card number 1..52; slot 0 is not used.
  std::array<bool, 53> seen_card{};
  for (std::size_t i = 0; i < 25; ++i) {
    const FieldValue& element = fields.cards.elements[i];
    // Format 1: the card's number; format 2: its label.
    std::optional<Card> card;
    if (record.version == 1 && element.kind == Kind::kInteger && element.integer >= 1 && element.integer <= 52)
      card = static_cast<Card>(element.integer);
    // The length test comes before the label is viewed: a text too long for it has length 255, far
    // past the four bytes of the array.
    if (record.version == 2 && element.kind == Kind::kText && element.length < element.label.size())
      card = CardOfLabel(std::string_view(element.label.data(), element.length));
    if (!card || seen_card[static_cast<std::size_t>(*card)]) {
      why = record.version == 1 ? "\"cards\" is not a list of 25 different cards 1..52"
                                : "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")";
      return std::nullopt;
    }
    seen_card[static_cast<std::size_t>(*card)] = true;
    record.cards[i] = *card;
  }

  // Fewer than 25 positions are allowed here, as an abandoned game has them. The limit keeps the
  // loop inside the stored elements.
  if (!fields.positions.list || fields.positions.count > 25) {
    why = "\"positions\" is not a list of at most 25 positions";
    return std::nullopt;
  }
  std::array<bool, 26> taken{};
  record.positions.reserve(fields.positions.count);
  for (std::size_t i = 0; i < fields.positions.count; ++i) {
    const FieldValue& position = fields.positions.elements[i];
    // The range is tested before the lookup, since `taken` has slots only up to 25.
    if (position.kind != Kind::kInteger || position.integer < 1 || position.integer > 25 ||
        taken[static_cast<std::size_t>(position.integer)]) {
      why = "\"positions\" is not a list of different positions 1..25";
      return std::nullopt;
    }
    taken[static_cast<std::size_t>(position.integer)] = true;
    record.positions.push_back(static_cast<int>(position.integer));
  }
  if (!ReadScore(fields.total, "total", record.total, why) || !ReadScore(fields.expert, "expert", record.expert, why))
    return std::nullopt;
  // Has to come before Believed, which reads the total of a finished game without testing for it.
  if (record.Finished() && !record.total) {
    why = "a finished game without its total";
    return std::nullopt;
  }
  return Believed(std::move(record), why, systems);
}

bool WithinTableScores(const PointsTable& points, int total) {
  // Starting from the first category, not from 0, gives the true least when every category is
  // worth more than 0. With values from 0 to 30, totals from 0 to 300 pass.
  int least = points[1], most = points[1];
  for (int category = 1; category <= 10; ++category) {
    least = std::min(least, points[category]);
    most = std::max(most, points[category]);
  }
  return total >= 10 * least && total <= 10 * most;
}

std::optional<int> ScoreOfRecord(const GameRecord& record, const PointsSystems& systems) {
  const PointsSystem* system = systems.WithId(record.table);
  if (system == nullptr || !record.Finished()) return std::nullopt;
  std::array<Card, 26> table{};
  // Card i went to positions[i]: if positions[0] is 7, the first card lands in table[7]. Positions
  // count from 1, so slot 0 keeps its default. All 25 are read, hence the Finished() test above.
  for (std::size_t i = 0; i < 25; ++i) table[static_cast<std::size_t>(record.positions[i])] = record.cards[i];
  return ScoreTable(table, system->points).total;
}

}  // namespace tally
