#include "strategy/value_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "strategy/search_fit.hpp"
#include "tally_version.hpp"

namespace tally::strategy {

namespace {

// The name of the features the weights belong to. It changes whenever a
// key's meaning changes, even if no table changes size.
constexpr std::string_view kLayoutName = "lines-1";

constexpr std::size_t kMaxHeader = 4096;
constexpr std::size_t kMaxTables = 16;
constexpr std::uint64_t kMaxWeights = std::uint64_t{1} << 24;  // 64 MB of floats at most
constexpr std::size_t kMaxFileBytes = 80u << 20;

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xCBF2'9CE4'8422'2325ull;
  for (const char ch : bytes) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 0x0000'0100'0000'01B3ull;
  }
  return hash;
}

std::vector<float>* Tables(ValueModel& model, std::size_t index) {
  switch (index) {
    case 0: return &model.ShapeWeights();
    case 1: return &model.DrawWeights();
    case 2: return &model.CellWeights();
    case 3: return &model.SuitWeights();
    case 4: return &model.RankWeights();
  }
  return nullptr;
}
constexpr std::size_t kModelTables = 5;

std::string PointsText(const PointsTable& points) {
  std::string text;
  for (int k = 1; k <= 10; ++k) {
    if (k > 1) text += ',';
    text += std::to_string(points[static_cast<std::size_t>(k)]);
  }
  return text;
}

std::string PointsPhrase(const PointsTable& points) {
  const std::string name = DescribePoints(points);
  return name != PointsText(points) ? name + " points (" + PointsText(points) + ")" : "points " + name;
}

void PutWord(std::string& out, std::uint64_t word, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((word >> (8 * i)) & 0xFF);
}

std::uint64_t GetWord(const char* bytes, int count) {
  std::uint64_t word = 0;
  for (int i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

bool ParseInt(std::string_view text, long long low, long long high, long long& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    words.push_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return words;
}

std::string Printable(std::string_view text) {
  std::string shown;
  for (const char ch : text.substr(0, 60)) shown += (ch >= 32 && ch < 127) ? ch : '?';
  if (text.size() > 60) shown += "...";
  return shown;
}

// What is at the path, refused at once unless it is a regular file.
bool ReadWholeFile(PathFiles& files, const std::string& path, std::string& bytes, std::string& reason) {
  const PathRead read = files.ReadWhole(path, kMaxFileBytes, bytes);
  switch (read.outcome) {
    case PathRead::Outcome::kRead: return true;
    case PathRead::Outcome::kMissing: reason = "there is no such file"; break;
    case PathRead::Outcome::kNotOpened: reason = "it cannot be opened (" + read.detail + ")"; break;
    case PathRead::Outcome::kNotRegular: reason = "it " + read.detail.substr(0, read.detail.find(';')); break;
    case PathRead::Outcome::kTooLarge:
      reason = read.size > 0 ? "it is far too large (" + std::to_string(read.size) + " bytes) to be a values file"
                             : "it is far too large to be a values file";
      break;
    case PathRead::Outcome::kNotRead: reason = "it cannot be read (" + read.detail + ")"; break;
  }
  return false;
}

std::string Directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::uint64_t ValuesChecksum(std::string_view bytes) { return Fnv1a(bytes); }

std::string FeatureLayout() {
  static const std::string layout = [] {
    ValueModel model(AmericanPoints());
    std::string text(kLayoutName);
    for (std::size_t t = 0; t < kModelTables; ++t) text += ' ' + std::to_string(Tables(model, t)->size());
    return text;
  }();
  return layout;
}

std::string EncodeValues(const ValueModel& model, std::string_view trained) {
  ValueModel& tables = const_cast<ValueModel&>(model);
  std::string out;
  out += std::string(kValuesFormat) + ' ' + std::to_string(kValuesFormatVersion) + '\n';
  out += "layout " + FeatureLayout() + '\n';
  out += "points " + PointsText(model.Points()) + '\n';
  std::string note;
  for (const char ch : trained.substr(0, 1000)) note += (ch >= 32 && ch < 127) ? ch : ' ';
  out += "trained " + note + '\n';
  out += '\n';
  for (std::size_t t = 0; t < kModelTables; ++t)
    for (const float weight : *Tables(tables, t)) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &weight, sizeof bits);
      PutWord(out, bits, 4);
    }
  PutWord(out, Fnv1a(out), 8);
  return out;
}

namespace {

// "tmosaics-values 1": the file's kind and a version this program reads.
bool ParseFirstLine(std::string_view first_line, std::string& reason) {
  const std::string magic = std::string(kValuesFormat) + ' ';
  if (first_line.substr(0, magic.size()) != magic) {
    reason = "it is not a values file (it does not begin with \"" + std::string(kValuesFormat) + "\")";
    return false;
  }
  long long version = 0;
  if (!ParseInt(first_line.substr(magic.size()), 1, 1'000'000, version)) {
    reason = "its format version \"" + Printable(first_line.substr(magic.size())) + "\" is not a number";
    return false;
  }
  if (version != kValuesFormatVersion) {
    reason = "it is in format version " + std::to_string(version) + ", and this program reads version " +
             std::to_string(kValuesFormatVersion);
    return false;
  }
  return true;
}

// "layout NAME SIZE SIZE ...": the layout's name and the tables' sizes.
bool ParseLayoutLine(std::string_view line, std::string_view rest, ValuesFile& file, std::string& reason) {
  const auto words = Words(rest);
  if (words.size() < 2 || words.size() > kMaxTables + 1 || words[0].empty()) {
    reason = "its layout line \"" + Printable(line) + "\" is malformed";
    return false;
  }
  std::uint64_t total = 0;
  for (std::size_t w = 1; w < words.size(); ++w) {
    long long size = 0;
    if (!ParseInt(words[w], 0, static_cast<long long>(kMaxWeights), size)) {
      reason = "its layout line \"" + Printable(line) + "\" gives a table size that is not a number up to " +
               std::to_string(kMaxWeights);
      return false;
    }
    total += static_cast<std::uint64_t>(size);
    file.sizes.push_back(static_cast<std::uint32_t>(size));
  }
  if (total > kMaxWeights) {
    reason = "its layout line asks for " + std::to_string(total) + " weights, more than any values file holds";
    return false;
  }
  file.layout = std::string(rest);
  return true;
}

// "points P,P,...": ten integers, Royal Flush first.
bool ParsePointsLine(std::string_view line, std::string_view rest, ValuesFile& file, std::string& reason) {
  int count = 0;
  std::string_view items = rest;
  bool good = true;
  while (good) {
    const std::size_t comma = items.find(',');
    long long value = 0;
    if (++count > 10 || !ParseInt(items.substr(0, comma), -1'000'000, 1'000'000, value)) {
      good = false;
      break;
    }
    file.points[static_cast<std::size_t>(count)] = static_cast<int>(value);
    if (comma == std::string_view::npos) break;
    items.remove_prefix(comma + 1);
  }
  if (!good || count != 10) {
    reason = "its points line \"" + Printable(line) + "\" is not ten integers";
    return false;
  }
  return true;
}

// The header's lines after the first, each once; a line it does not know
// is refused.
bool ParseHeader(std::string_view header, ValuesFile& file, std::string& reason) {
  bool have_layout = false, have_points = false;
  while (!header.empty()) {
    const std::size_t newline = header.find('\n');
    const std::string_view line = header.substr(0, newline);
    header.remove_prefix(newline == std::string_view::npos ? header.size() : newline + 1);
    const std::size_t blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    if (key == "layout") {
      if (have_layout) {
        reason = "its layout line \"" + Printable(line) + "\" is malformed";
        return false;
      }
      if (!ParseLayoutLine(line, rest, file, reason)) return false;
      have_layout = true;
    } else if (key == "points") {
      if (have_points) {
        reason = "its points line \"" + Printable(line) + "\" is not ten integers";
        return false;
      }
      if (!ParsePointsLine(line, rest, file, reason)) return false;
      have_points = true;
    } else if (key == "trained") {
      file.trained = std::string(rest);
    } else if (!line.empty()) {
      reason = "its header has a line it does not know: \"" + Printable(line) + "\"";
      return false;
    }
  }
  if (!have_layout || !have_points) {
    reason = std::string("its header has no ") + (have_layout ? "points" : "layout") + " line";
    return false;
  }
  return true;
}

// The weights the header accounts for, from `data` on, under the checksum
// that ends the file.
bool ParseWeights(std::string_view bytes, std::size_t data, ValuesFile& file, std::string& reason) {
  std::uint64_t weights = 0;
  for (const std::uint32_t size : file.sizes) weights += size;
  const std::uint64_t expected = data + 4 * weights + 8;
  if (bytes.size() < expected) {
    reason = "it is cut short (" + std::to_string(bytes.size()) + " bytes of " + std::to_string(expected) + ")";
    return false;
  }
  if (bytes.size() > expected) {
    reason = "it has " + std::to_string(bytes.size() - expected) + " bytes more than its header accounts for";
    return false;
  }
  const std::size_t sum_at = static_cast<std::size_t>(expected - 8);
  if (GetWord(bytes.data() + sum_at, 8) != Fnv1a(bytes.substr(0, sum_at))) {
    reason = "it is damaged (its checksum does not match its contents)";
    return false;
  }
  std::size_t at = data;
  for (const std::uint32_t size : file.sizes) {
    std::vector<float> table(size);
    for (float& weight : table) {
      const auto bits = static_cast<std::uint32_t>(GetWord(bytes.data() + at, 4));
      std::memcpy(&weight, &bits, sizeof weight);
      at += 4;
      if (!std::isfinite(weight) || std::fabs(weight) > 1e9f) {
        reason = "it is damaged (a weight is not a finite number of points)";
        return false;
      }
    }
    file.tables.push_back(std::move(table));
  }
  return true;
}

}  // namespace

std::optional<ValuesFile> ParseValues(std::string_view bytes, std::string& reason) {
  if (bytes.empty()) {
    reason = "it is empty";
    return std::nullopt;
  }
  const std::size_t end_of_header = bytes.substr(0, kMaxHeader).find("\n\n");
  const std::string_view first_line = bytes.substr(0, std::min(bytes.find('\n'), kMaxHeader));
  if (!ParseFirstLine(first_line, reason)) return std::nullopt;
  if (end_of_header == std::string_view::npos) {
    reason = bytes.size() < kMaxHeader ? "it is cut short inside its header" : "its header never ends";
    return std::nullopt;
  }
  ValuesFile file;
  if (!ParseHeader(bytes.substr(first_line.size() + 1, end_of_header - first_line.size()), file, reason) ||
      !ParseWeights(bytes, end_of_header + 2, file, reason))
    return std::nullopt;
  return file;
}

std::optional<ValueModel> ModelFromValues(const ValuesFile& file, const PointsTable& points, std::string& reason) {
  const std::string layout = FeatureLayout();
  if (file.layout != layout) {
    reason = "its values are for another feature layout (\"" + Printable(file.layout) + "\"; this program uses \"" + layout +
             "\")";
    return std::nullopt;
  }
  if (file.points != points) {
    reason = "its values are for other points (" + PointsPhrase(file.points) + ", not " + PointsPhrase(points) + ")";
    return std::nullopt;
  }
  ValueModel model(points);
  for (std::size_t t = 0; t < kModelTables; ++t) {
    std::vector<float>& table = *Tables(model, t);
    if (t >= file.tables.size() || file.tables[t].size() != table.size()) {
      reason = "its tables do not have the sizes of the layout";
      return std::nullopt;
    }
    table = file.tables[t];
  }
  return model;
}

std::optional<ValueModel> ReadValuesFile(PathFiles& files, const std::string& path, const PointsTable& points,
                                         std::string& why_not) {
  std::string bytes, reason;
  std::optional<ValueModel> model;
  if (ReadWholeFile(files, path, bytes, reason)) {
    if (const auto file = ParseValues(bytes, reason)) model = ModelFromValues(*file, points, reason);
  }
  if (!model) why_not = "The values file " + path + " cannot be used: " + reason + ".";
  return model;
}

namespace {

// Why the values cannot be written at `path`, or "" when they can be tried.
std::string TargetFault(PathFiles& files, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    return "it is not a file name (it ends in \"" + (name.empty() ? std::string("/") : name) + "\")";
  return files.WriteFault(path);
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write the values file " + path + ": " + reason;
}

}  // namespace

bool CheckValuesTarget(PathFiles& files, const std::string& path, std::string& error) {
  const std::string fault = TargetFault(files, path);
  if (!fault.empty()) error = CannotWrite(path, fault);
  return fault.empty();
}

bool WriteValuesFile(PathFiles& files, const std::string& path, const ValueModel& model, std::string_view trained,
                     std::string& error) {
  if (const std::string fault = TargetFault(files, path); !fault.empty()) {
    error = CannotWrite(path, fault);
    return false;
  }
  std::string reason;
  if (files.WriteWhole(path, EncodeValues(model, trained), reason)) return true;
  error = CannotWrite(path, reason);
  return false;
}

std::string StoredValuesName(const PointsSystems& systems, const PointsTable& points) {
  const PointsSystem* system = systems.WithPoints(points);
  return system != nullptr ? system->values_file : std::string();
}

std::vector<std::string> DataDirectories(const ValuesDisk& disk) {
  std::vector<std::string> directories;
#ifdef TALLY_DATA_RELATIVE_TO_PROGRAM
  // Installed: share/tmosaics beside bin/, wherever the tree was put.
  if (!disk.program.empty()) {
    const std::string beside = Directory(disk.program) + "/" TALLY_DATA_RELATIVE_TO_PROGRAM;
    directories.push_back(disk.files != nullptr ? disk.files->Resolved(beside) : beside);
  }
#endif
#ifdef TALLY_INSTALLED_DATA_DIR
  directories.emplace_back(TALLY_INSTALLED_DATA_DIR);
#endif
#ifdef TALLY_SOURCE_DATA_DIR
  directories.emplace_back(TALLY_SOURCE_DATA_DIR);
#endif
  return directories;
}

std::string CachedValuesPath(const Environment& environment, const PointsTable& points, const TrainingPlan& plan) {
  const auto variable = [&environment](const char* name) {
    return environment ? environment(name).value_or(std::string()) : std::string();
  };
  std::string base;
  if (const std::string cache = variable("XDG_CACHE_HOME"); !cache.empty() && cache[0] == '/') base = cache;
  else if (const std::string home = variable("HOME"); !home.empty() && home[0] == '/') base = home + "/.cache";
  else return {};
  const std::string key = std::string(kValuesFormat) + ' ' + std::to_string(kValuesFormatVersion) + '\n' + FeatureLayout() +
                          '\n' + PointsText(points) + '\n' + kTallyVersion + '\n' + DescribeTraining(plan);
  char name[64];
  std::snprintf(name, sizeof name, "values-%016llx.tmv", static_cast<unsigned long long>(Fnv1a(key)));
  return base + "/tmosaics/" + name;
}

namespace {

// The cached values for `points` learned with `plan`; false with a refusal
// (or none when no file is there and `quiet_when_missing`).
std::optional<ValueModel> LoadCachedValues(const ValuesDisk& disk, const PointsTable& points, const TrainingPlan& plan,
                                           bool quiet_when_missing, std::vector<std::string>& refusals, std::string* path) {
  const std::string cached = CachedValuesPath(disk.environment, points, plan);
  if (cached.empty()) {
    if (!quiet_when_missing)
      refusals.push_back("there are no stored values for " + PointsPhrase(points) +
                         ", and no cache directory (neither XDG_CACHE_HOME nor HOME is set).");
  } else if (disk.files == nullptr || !disk.files->Exists(cached)) {
    if (!quiet_when_missing)
      refusals.push_back("the values for " + PointsPhrase(points) + " have not been learned yet (no file " + cached + ").");
  } else {
    std::string reason;
    if (auto model = ReadValuesFile(*disk.files, cached, points, reason)) {
      if (path != nullptr) *path = cached;
      return model;
    }
    refusals.push_back(reason);
  }
  return std::nullopt;
}

std::string JoinRefusals(const std::vector<std::string>& refusals) {
  std::string text;
  for (const std::string& refusal : refusals) text += (text.empty() ? "" : " ") + refusal;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::optional<ValueModel> LoadStoredValues(const ValuesDisk& disk, const PointsTable& points, std::string* why_not,
                                           std::string* path) {
  std::vector<std::string> refusals;
  const std::string name = StoredValuesName(*disk.systems, points);
  if (!name.empty()) {
    std::vector<std::string> tried;
    for (const std::string& directory : DataDirectories(disk)) {
      const std::string candidate = directory + "/" + name;
      if (std::find(tried.begin(), tried.end(), candidate) != tried.end()) continue;
      tried.push_back(candidate);
      if (disk.files == nullptr || !disk.files->Exists(candidate)) continue;
      std::string reason;
      if (auto model = ReadValuesFile(*disk.files, candidate, points, reason)) {
        if (path != nullptr) *path = candidate;
        // A file refused on the way is still said.
        if (why_not != nullptr) *why_not = JoinRefusals(refusals);
        return model;
      }
      refusals.push_back(reason);
    }
    if (refusals.empty()) {
      std::string list;
      for (const std::string& candidate : tried) list += (list.empty() ? "" : ", ") + candidate;
      refusals.push_back("no stored values file was found for " + PointsPhrase(points) + " (looked for " + list + ").");
    }
  }
  // Values learned once for these points and kept in the cache.
  if (auto model = LoadCachedValues(disk, points, StoredTrainingPlan(), !name.empty(), refusals, path)) return model;
  if (why_not != nullptr) *why_not = JoinRefusals(refusals);
  return std::nullopt;
}

TrainingPlan StoredTrainingPlan() { return TrainingPlan{}; }

std::string DescribeTraining(const TrainingPlan& plan) {
  // Self-play learns from the next table alone and never plays at random;
  // the line keeps saying so ("lambda=0 explore=0..0") in the words the
  // stored files and the cache's names were made with.
  char text[400];
  std::snprintf(text, sizeof text,
                "random_games=%d games=%d learners=%d trial_games=%d rate=%g..%g cell=%g suit=%g rank=%g max_step=%g "
                "lambda=0 explore=0..0 search=%d passes=%d search_rate=%g search_work=%d seed=%016llx",
                plan.random_games, plan.games, plan.learners, plan.trial_games, plan.learning_rate, plan.final_learning_rate,
                plan.cell_rate, plan.suit_rate, plan.rank_rate, plan.max_step,
                plan.search_games, plan.search_passes, static_cast<double>(plan.search_rate), plan.search_work,
                static_cast<unsigned long long>(plan.seed));
  return text;
}

std::optional<ValueModel> ValuesFor(const ValuesDisk& disk, const PointsTable& points, const TrainingPlan& plan,
                                    Learning learning, ValuesSource* source,
                                    const std::function<void(const std::string&)>& say) {
  ValuesSource ignored;
  ValuesSource& out = source != nullptr ? *source : ignored;
  std::string path;
  // The stored files hold the usual training's values; other plans have
  // only the cache.
  const bool usual = DescribeTraining(plan) == DescribeTraining(StoredTrainingPlan());
  if (usual) {
    std::string why_not;
    if (auto model = LoadStoredValues(disk, points, &why_not, &path)) {
      out.path = path;
      if (!why_not.empty()) {
        out.notes.push_back(why_not);
        if (say) say(why_not);
      }
      return model;
    }
    out.notes.push_back(why_not);
  } else {
    std::vector<std::string> refusals;
    if (auto model = LoadCachedValues(disk, points, plan, true, refusals, &path)) {
      out.path = path;
      return model;
    }
    if (!refusals.empty()) out.notes.push_back(JoinRefusals(refusals));
  }
  if (learning == Learning::kNever) return std::nullopt;
  if (say)
    for (const std::string& note : out.notes) say(note);
  ValueModel model = LearnExpertValues(points, plan);
  out.learned = true;
  const std::string cached = CachedValuesPath(disk.environment, points, plan);
  if (cached.empty() || disk.files == nullptr) return model;
  std::string error;
  if (disk.files->MakeDirectories(Directory(cached), error) &&
      WriteValuesFile(*disk.files, cached, model, DescribeTraining(plan), error)) {
    out.path = cached;
    out.notes.push_back("The values learned are kept in " + cached + ".");
  } else {
    out.notes.push_back("The values learned could not be kept: " + error + "; they will be learned again next time.");
  }
  if (say) say(out.notes.back());
  return model;
}

}  // namespace tally::strategy
