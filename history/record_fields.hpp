// The fields of a record line as they stand in the text, before they are
// checked: what kind each value is and the number, flag or text it holds.
// Two readers fill them: one that knows only the exact form the game writes
// (no blanks, the keys in their order, plain texts), which reads a history
// of a million games in a second or two, and one for any JSON at all, which
// a line of any other form falls back to. For every line the first reads,
// the second reads the same fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

struct FieldValue {
  enum class Kind : std::uint8_t { kMissing, kNull, kFlag, kInteger, kHuge, kText, kList, kOther };
  Kind kind = Kind::kMissing;
  bool flag = false;
  std::int64_t integer = 0;  // kInteger: a whole number of 64 bits with its sign
  std::uint64_t huge = 0;    // kHuge: one beyond them, up to 2^64 - 1
  // A text element of a list, when it is short enough to be a card's label
  // ("10H"); a longer one keeps only its length.
  std::uint8_t length = 0;
  std::array<char, 4> label{};

  bool operator==(const FieldValue&) const = default;
};

// A list's elements, as far as a record's list can go: those beyond 26 are
// counted, not kept.
struct FieldList {
  bool list = false;      // the value is a list at all
  std::size_t count = 0;  // its elements
  std::array<FieldValue, 26> elements{};

  bool operator==(const FieldList&) const = default;
};

struct RecordFields {
  bool object = false;  // the line is one JSON object
  FieldValue version, time, table, deal, daily, chosen, total, hints, entered, expert;
  std::string time_text, table_text;  // the texts of "time" and "table", when they are texts
  FieldList cards, positions;

  bool operator==(const RecordFields&) const = default;
};

// The line in the exact form the game writes, or false (and `fields` is to
// be read again) for any other form.
bool ReadWrittenFields(std::string_view line, RecordFields& fields);

// The line as any JSON. False for a line that is no JSON; `error_at` is then
// the byte at which it stops being JSON (at or past its end: cut short).
bool ReadAnyFields(std::string_view line, RecordFields& fields, std::size_t& error_at);

}  // namespace tally
