#include "strategy/points.hpp"

#include <cctype>
#include <charconv>

#include "strategy/quoted_text.hpp"

namespace tally::strategy {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "\"american\", \"english\"": the ids of the systems, quoted.
std::string QuotedIds(const PointsSystems& systems) {
  std::string text;
  for (const PointsSystem& system : systems.All()) text += (text.empty() ? "\"" : ", \"") + system.id + "\"";
  return text;
}

}  // namespace

bool ParsePointsTable(std::string_view text, PointsTable& points, std::string& error, const PointsSystems& systems) {
  if (const PointsSystem* system = systems.WithId(Trim(text))) {
    points = system->points;
    return true;
  }
  PointsTable parsed{};
  int count = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = Trim(rest.substr(0, comma));
    ++count;
    if (count > 10) {
      error = "points: expected " + QuotedIds(systems) + " or ten comma-separated integers, got more than ten";
      return false;
    }
    // One sign at most: "+5" and "-5" are numbers, "+-5" is not.
    const bool plus = !item.empty() && item.front() == '+';
    const std::string_view digits = plus ? item.substr(1) : item;
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool whole = !digits.empty() && !(plus && digits.front() == '-') && end == digits.data() + digits.size();
    if (!whole || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
      error = "points: ";
      error += Quoted(item);
      error += " is not an integer (expected " + QuotedIds(systems) + " or ten comma-separated integers)";
      return false;
    }
    if (ec == std::errc::result_out_of_range || value < -1000000 || value > 1000000) {
      const std::string quoted = Quoted(item);
      error = "points: ";
      error.append(quoted, 1, quoted.size() - 2);  // without its quotes
      error += " is out of range (-1000000..1000000)";
      return false;
    }
    parsed[static_cast<std::size_t>(count)] = static_cast<int>(value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count != 10) {
    error = "points: expected ten comma-separated integers, got " + std::to_string(count);
    return false;
  }
  points = parsed;
  return true;
}

std::string DescribePoints(const PointsTable& points, const PointsSystems& systems) {
  if (const PointsSystem* system = systems.WithPoints(points)) return system->id;
  std::string text;
  for (int k = 1; k <= 10; ++k) {
    if (k > 1) text += ',';
    text += std::to_string(points[static_cast<std::size_t>(k)]);
  }
  return text;
}

}  // namespace tally::strategy
