// The expert's learned values on disk.
//
// A values file is small and versioned. Its header is text, one item a line:
//   tmosaics-values 1
//   layout <feature layout name> <size of each weight table>
//   points <the ten points, Royal Flush first, joined by commas>
//   trained <free text: how the values were learned>
//   (an empty line ends the header)
// then the weights as 32-bit little-endian floats, table after table, and an
// 8-byte little-endian FNV-1a checksum of every byte before it.
//
// Values are looked for, in order: the data directory installed beside the
// programs (share/tmosaics, found from the program's own place), the data
// directory the programs were configured to be installed into, the tree they
// were built from, and the cache ($XDG_CACHE_HOME/tmosaics, else
// ~/.cache/tmosaics) where values learned for other points are kept. The
// store reads and writes through the files it is handed and learns only
// when it is told to; the environment and the program's place are handed
// in by the programs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/path_files.hpp"
#include "strategy/points.hpp"
#include "strategy/self_play.hpp"
#include "strategy/value_model.hpp"
#include "strategy/values_store.hpp"

namespace tally::strategy {

inline constexpr std::string_view kValuesFormat = "tmosaics-values";
inline constexpr int kValuesFormatVersion = 1;

// The environment as a lookup: the value of a variable, or nothing.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// What the values store works with: the files, the environment (its
// XDG_CACHE_HOME and HOME give the cache; none without a lookup), the
// program's own file (the values installed beside it are found from it;
// "" when it cannot be told) and the registry whose entries name the stored
// values files (never null).
struct ValuesDisk {
  PathFiles* files = nullptr;
  Environment environment;
  std::string program;
  const PointsSystems* systems = &BuiltInPointsSystems();
};

// "<layout name> <size> <size> ...": what the weights mean. A file for another
// layout is refused.
std::string FeatureLayout();

// What a values file holds, read without judging whether it fits this program.
struct ValuesFile {
  std::string layout;   // the layout line's text after "layout "
  std::vector<std::uint32_t> sizes;  // of each table, as the layout line gives them
  PointsTable points{};
  std::string trained;
  std::vector<std::vector<float>> tables;
};

// The checksum a values file ends with: FNV-1a (64 bits) of `bytes`.
std::uint64_t ValuesChecksum(std::string_view bytes);

// The bytes of a values file for `model`.
std::string EncodeValues(const ValueModel& model, std::string_view trained);

// Reads the bytes of a values file. On failure returns nullopt and says why
// ("it is cut short ...", "its checksum does not match ...").
std::optional<ValuesFile> ParseValues(std::string_view bytes, std::string& reason);

// The model a file's contents make for `points` under this program's feature
// layout, or nullopt with the reason (another layout, other points).
std::optional<ValueModel> ModelFromValues(const ValuesFile& file, const PointsTable& points, std::string& reason);

// Reads the values file at `path` for `points`. On failure returns nullopt
// and sets `why_not` to a sentence naming the file and the reason.
std::optional<ValueModel> ReadValuesFile(PathFiles& files, const std::string& path, const PointsTable& points, std::string& why_not);

// Whether a values file can be written at `path`: its name is a file name,
// its directory is there and may be written, and nothing but a regular file
// stands at it. False with `error` saying why ("cannot write the values file
// PATH: ...").
bool CheckValuesTarget(PathFiles& files, const std::string& path, std::string& error);

// Writes the file whole or not at all, as the score files are: a new copy
// under a name of its own beside it, renamed over it under the file's lock
// (copies a killed run left are removed then). Anything but a regular file
// at `path` is refused and left alone.
bool WriteValuesFile(PathFiles& files, const std::string& path, const ValueModel& model, std::string_view trained,
                     std::string& error);

// The name of the stored file of the system of `systems` with these points
// ("american.tmv"); empty for other points.
std::string StoredValuesName(const PointsSystems& systems, const PointsTable& points);

// The directories searched for stored values, in order.
std::vector<std::string> DataDirectories(const ValuesDisk& disk);

// The cache file for `points` learned with `plan` (empty when neither XDG_CACHE_HOME nor HOME
// of `environment` gives a place for it). Its name is keyed by the points, the feature layout
// and the format and program versions.
std::string CachedValuesPath(const Environment& environment, const PointsTable& points, const TrainingPlan& plan);

// The stored values for `points` (or the ones kept in the cache), or nullopt
// with `why_not` set (a clear sentence naming the file and reason); never
// learns. On success `why_not` says which files were refused before the one
// read (usually nothing) and `path`, when given, receives the file read.
std::optional<ValueModel> LoadStoredValues(const ValuesDisk& disk, const PointsTable& points, std::string* why_not,
                                           std::string* path = nullptr);

// The stored values (or the cache's) as the expert's store: never learns.
class StoredValuesStore final : public ValuesStore {
 public:
  explicit StoredValuesStore(ValuesDisk disk) : disk_(std::move(disk)) {}
  std::optional<ValueModel> Load(const PointsTable& points, std::string& why_not) const override {
    return LoadStoredValues(disk_, points, &why_not);
  }

 private:
  ValuesDisk disk_;
};

// The training the stored values are made with (and the cache's values).
TrainingPlan StoredTrainingPlan();
// A line describing a plan, kept in the file's header.
std::string DescribeTraining(const TrainingPlan& plan);

// Values for `points` learned with `plan`: stored (the usual plan only) or
// cached when a good file is there; else, when `learning` allows, learned
// and kept in the cache, and otherwise none. `notes` receives a sentence for
// every file refused or not written, and where the values came from.
struct ValuesSource {
  std::string path;     // the file read or written, if any
  bool learned = false;
  std::vector<std::string> notes;
};
enum class Learning { kNever, kWhenMissing };
// `say`, when given, hears each note as soon as it is known: a refused file
// before the learning it causes.
std::optional<ValueModel> ValuesFor(const ValuesDisk& disk, const PointsTable& points, const TrainingPlan& plan,
                                    Learning learning, ValuesSource* source = nullptr,
                                    const std::function<void(const std::string&)>& say = {});

}  // namespace tally::strategy
