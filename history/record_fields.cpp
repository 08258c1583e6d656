/*
 * Turns one record line into RecordFields in two ways. WrittenForm moves a cursor over the text
 * and gives up at the first byte that does not fit the form it expects; AnyJsonReader takes events
 * from the library's parser and files each value by nesting depth and last key. Both start from
 * fresh fields and build their values through ValueOf and PutText, so that a line both accept
 * gives equal fields. Kinds are noted here, while ranges are left to the caller.
 */
#include "history/record_fields.hpp"

#include <nlohmann/json.hpp>

#include <utility>

namespace tally {

namespace {

using nlohmann::json;
using Kind = FieldValue::Kind;

enum class Field { kNone, kVersion, kTime, kTable, kDeal, kDaily, kChosen, kCards, kPositions, kTotal, kHints,
                   kEntered, kExpert };

constexpr std::pair<std::string_view, Field> kFieldNames[] = {
    {"v", Field::kVersion},     {"time", Field::kTime},           {"table", Field::kTable},
    {"deal", Field::kDeal},     {"daily", Field::kDaily},         {"chosen", Field::kChosen},
    {"cards", Field::kCards},   {"positions", Field::kPositions}, {"total", Field::kTotal},
    {"hints", Field::kHints},   {"entered", Field::kEntered},     {"expert", Field::kExpert}};

Field FieldOf(std::string_view name) {
  for (const auto& [text, field] : kFieldNames)
    if (name == text) return field;
  // An unknown name is not an error: ScalarOf and ListOf both return null for kNone, so its value
  // is passed over.
  return Field::kNone;
}

FieldValue* ScalarOf(RecordFields& fields, Field field) {
  switch (field) {
    case Field::kVersion: return &fields.version;
    case Field::kTime: return &fields.time;
    case Field::kTable: return &fields.table;
    case Field::kDeal: return &fields.deal;
    case Field::kDaily: return &fields.daily;
    case Field::kChosen: return &fields.chosen;
    case Field::kTotal: return &fields.total;
    case Field::kHints: return &fields.hints;
    case Field::kEntered: return &fields.entered;
    case Field::kExpert: return &fields.expert;
    default: return nullptr;
  }
}

FieldList* ListOf(RecordFields& fields, Field field) {
  if (field == Field::kCards) return &fields.cards;
  if (field == Field::kPositions) return &fields.positions;
  return nullptr;
}

// Starting from a default FieldValue leaves no flag, number or label of an earlier value behind
// when a key comes twice.
FieldValue ValueOf(Kind kind) {
  FieldValue value;
  value.kind = kind;
  return value;
}

// A label keeps at most three bytes: "10H" is stored with length 3, while "10HH" gets length 255
// and an empty label. ParseRecordLine tests length < 4 before it reads the label.
void PutText(FieldValue& value, std::string_view text) {
  value.length = static_cast<std::uint8_t>(text.size() < value.label.size() ? text.size() : 255);
  if (text.size() < value.label.size())
    for (std::size_t i = 0; i < text.size(); ++i) value.label[i] = text[i];
}

// Any JSON, through the library's event parser: no document is built.
class AnyJsonReader final : public nlohmann::json_sax<json> {
 public:
  explicit AnyJsonReader(RecordFields& fields) : fields_(fields) {}
  std::size_t error_at = std::string::npos;

  bool null() override { return Put(Kind::kNull), true; }
  bool boolean(bool value) override {
    if (FieldValue* put = Put(Kind::kFlag)) put->flag = value;
    return true;
  }
  bool number_integer(number_integer_t value) override {
    if (FieldValue* put = Put(Kind::kInteger)) put->integer = value;
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    // The library reports whole numbers without a minus sign here. Up to 9223372036854775807 they
    // become kInteger, as in WrittenForm; from 9223372036854775808 on they would not fit the
    // signed field, so they go to kHuge.
    if (value > static_cast<number_unsigned_t>(INT64_MAX)) {
      if (FieldValue* put = Put(Kind::kHuge)) put->huge = value;
      return true;
    }
    if (FieldValue* put = Put(Kind::kInteger)) put->integer = static_cast<std::int64_t>(value);
    return true;
  }
  bool number_float(number_float_t, const string_t&) override { return Put(Kind::kOther), true; }
  bool string(string_t& text) override {
    // Put has to come first: it clears the old text of "time" or "table", which is then filled
    // again below.
    FieldValue* put = Put(Kind::kText);
    if (put == nullptr) return true;
    if (depth_ == 2) PutText(*put, text);
    if (depth_ == 1 && field_ == Field::kTime) fields_.time_text = text;
    if (depth_ == 1 && field_ == Field::kTable) fields_.table_text = text;
    return true;
  }
  bool binary(binary_t&) override { return Put(Kind::kOther), true; }
  bool start_object(std::size_t) override {
    // Only an object as the outermost value sets this. A bare number or an array parses without
    // error but leaves it false.
    if (depth_ == 0) fields_.object = true;
    else Put(Kind::kOther);
    ++depth_;
    return true;
  }
  bool key(string_t& name) override {
    // Keys of nested objects are ignored, so field_ goes on naming the outer key while the parser
    // is inside its value.
    if (depth_ == 1) field_ = FieldOf(name);
    return true;
  }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override {
    // An array is a list only directly under "cards" or "positions". One nested inside such a list
    // counts as a single kOther element, and Put drops its contents at depth 3.
    FieldList* list = depth_ == 1 ? ListOf(fields_, field_) : nullptr;
    if (list != nullptr) {
      *list = FieldList{};
      list->list = true;
    } else if (depth_ > 0) {
      Put(Kind::kOther);
    }
    ++depth_;
    return true;
  }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    // Returning false stops the parser and makes sax_parse return false.
    error_at = position;
    return false;
  }

 private:
  // Where the value just read goes: a field of the object, an element of
  // one of its two lists, or nowhere (a value the record has no use for).
  FieldValue* Put(Kind kind) {
    if (depth_ == 2) {
      FieldList* list = ListOf(fields_, field_);
      if (list == nullptr) return nullptr;
      // The count goes on past the 26 kept elements: the 27th finds it at 26, raises it to 27 and
      // is not stored.
      if (list->count++ >= list->elements.size()) return nullptr;
      FieldValue& element = list->elements[list->count - 1];
      element = ValueOf(kind);
      return &element;
    }
    if (depth_ != 1) return nullptr;
    // A value of the object in place of one of its lists: no list.
    if (FieldList* list = ListOf(fields_, field_)) *list = FieldList{};
    FieldValue* value = ScalarOf(fields_, field_);
    // The last value of a repeated key wins. The texts are cleared with it, so that a number after
    // an earlier text leaves no stale text.
    if (value != nullptr) *value = ValueOf(kind);
    if (field_ == Field::kTime) fields_.time_text.clear();
    if (field_ == Field::kTable) fields_.table_text.clear();
    return value;
  }

  RecordFields& fields_;
  // How many objects and arrays are open: 1 among the outer object's fields, 2 among a list's
  // elements.
  int depth_ = 0;
  Field field_ = Field::kNone;
};

// The game's own form, read straight off the text.
class WrittenForm {
 public:
  explicit WrittenForm(std::string_view line) : text_(line) {}

  bool Literal(std::string_view literal) {
    // The cursor never passes the end, so substr cannot throw; near the end it gives a shorter
    // piece, which fails the comparison. A failed match leaves the cursor where it was.
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }

  // A whole number as JSON writes it: no leading zeros, no fraction, no
  // exponent; at most 18 digits, so that it cannot overflow.
  bool Integer(FieldValue& value) {
    const std::size_t start = at_;
    const bool negative = at_ < text_.size() && text_[at_] == '-';
    if (negative) ++at_;
    std::int64_t number = 0;
    const std::size_t digits_start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - digits_start < 18)
      number = number * 10 + (text_[at_++] - '0');
    const std::size_t digits = at_ - digits_start;
    // "0" passes and "007" does not. A 19th digit is refused just below, which sends large deal
    // numbers to ReadAnyFields.
    if (digits == 0 || (digits > 1 && text_[digits_start] == '0')) return false;
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E' ||
                               (text_[at_] >= '0' && text_[at_] <= '9')))
      return false;
    if (negative && number == 0) {
      at_ = start;
      return false;  // "-0": the library's reading decides
    }
    value = ValueOf(Kind::kInteger);
    value.integer = negative ? -number : number;
    return true;
  }
  bool IntegerOrNull(FieldValue& value) {
    // Literal does not move the cursor on failure, so Integer starts at the same byte.
    if (Literal("null")) {
      value = ValueOf(Kind::kNull);
      return true;
    }
    return Integer(value);
  }
  bool Flag(FieldValue& value) {
    value = ValueOf(Kind::kFlag);
    if (Literal("true")) return value.flag = true, true;
    // The flag is already false from ValueOf, so only the word has to be matched.
    return Literal("false");
  }
  // A text of printable ASCII without escapes.
  bool Text(FieldValue& value, std::string* text) {
    if (!Literal("\"")) return false;
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      // An escape or a byte outside printable ASCII ends this reading, because the bytes between
      // the quotes are copied as they stand, with no decoding.
      if (byte < 0x20 || byte >= 0x7F || byte == '\\') return false;
      ++at_;
    }
    if (at_ == text_.size()) return false;
    const std::string_view inside = text_.substr(start, at_ - start);
    ++at_;
    value = ValueOf(Kind::kText);
    if (text != nullptr) text->assign(inside);
    else PutText(value, inside);
    return true;
  }
  // "[...]" of integers, or of texts.
  bool List(FieldList& list, bool texts) {
    list = FieldList{};
    list.list = true;
    if (!Literal("[")) return false;
    if (Literal("]")) return true;
    FieldValue beyond;  // an element past those a list keeps
    for (;;) {
      // Elements past the 26th are still parsed, into a value that is thrown away, so that the
      // count and the cursor stay right.
      FieldValue& element = list.count < list.elements.size() ? list.elements[list.count] : beyond;
      if (!(texts ? Text(element, nullptr) : Integer(element))) return false;
      ++list.count;
      if (Literal("]")) return true;
      if (!Literal(",")) return false;
    }
  }
  bool AtText() const { return at_ < text_.size() && text_[at_] == '"'; }
  // Tells labels from card numbers without moving the cursor. For "[]" it is false, which does no
  // harm, since List returns before it reads an element.
  bool AtListOfTexts() const { return at_ + 1 < text_.size() && text_[at_] == '[' && text_[at_ + 1] == '"'; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The && chain runs strictly left to right, each step starting where the last one stopped, so its
// order is the order of the text. On failure the fields are left half filled.
bool ReadWrittenFields(std::string_view line, RecordFields& fields) {
  fields = RecordFields{};
  fields.object = true;
  WrittenForm form(line);
  return form.Literal("{\"v\":") && form.Integer(fields.version) && form.Literal(",\"time\":") &&
         form.Text(fields.time, &fields.time_text) && form.Literal(",\"table\":") &&
         form.Text(fields.table, &fields.table_text) && form.Literal(",\"deal\":") && form.Integer(fields.deal) &&
         form.Literal(",\"daily\":") && form.Flag(fields.daily) && form.Literal(",\"chosen\":") &&
         form.Flag(fields.chosen) && form.Literal(",\"cards\":") &&
         form.List(fields.cards, form.AtListOfTexts()) && form.Literal(",\"positions\":") &&
         form.List(fields.positions, false) && form.Literal(",\"total\":") && form.IntegerOrNull(fields.total) &&
         form.Literal(",\"hints\":") && form.Flag(fields.hints) && form.Literal(",\"entered\":") &&
         form.Flag(fields.entered) && form.Literal(",\"expert\":") && form.IntegerOrNull(fields.expert) &&
         form.Literal("}") && form.AtEnd();
}

// Resets the fields first, since ReadWrittenFields may have filled some before it failed. On
// success error_at is npos.
bool ReadAnyFields(std::string_view line, RecordFields& fields, std::size_t& error_at) {
  fields = RecordFields{};
  AnyJsonReader reader(fields);
  const bool read = json::sax_parse(line.begin(), line.end(), &reader);
  error_at = reader.error_at;
  return read;
}

}  // namespace tally
