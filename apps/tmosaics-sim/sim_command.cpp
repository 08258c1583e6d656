#include "apps/tmosaics-sim/sim_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "cards/points_table.hpp"
#include "deals/deal_number.hpp"
#include "history/inert_text.hpp"
#include "history/share_code.hpp"
#include "strategy/line_description.hpp"
#include "strategy/notation.hpp"
#include "strategy/quoted_text.hpp"
#include "strategy/simulation.hpp"
#include "apps/tmosaics-sim/train_command.hpp"
#include "tally_version.hpp"

namespace tally::strategy {

using Json = nlohmann::ordered_json;  // fields in the order they are written

std::string SimUsage() {
  const TrainingPlan training;
  std::string usage = R"(Usage: tmosaics-sim play [options]
       tmosaics-sim play --deal N|daily [options]
       tmosaics-sim advise --table TABLE --card CARD [options]
       tmosaics-sim advise --deal N|daily [--table TABLE] [options]
       tmosaics-sim train --points P --out FILE [--threads T]
       tmosaics-sim --help | --version

Plays Tally Mosaics with a strategy on decks dealt as the game deals them,
or values every free position of a table for the card to place.

play: plays games FIRST .. FIRST+N-1 of a seed and prints the mean score,
its standard error, the standard deviation, minimum, median, maximum, the
10th and 90th percentiles, the hands made per game, the time per game and
a histogram of the scores.
  --games N          games to play (default 1000)
  --first G          number of the first game (default 1)
  --per-game         also print every game as it ends, in game order: a line
                     "GAME SCORE" (with --json an object {"game","score"} on
                     a line of its own), before the summary; two strategies
                     run on the same seed play the same deals, so their
                     scores can be compared game by game
  --deal N|daily     play deal N alone, the cards the game deals as deal N
                     (its records and reviews give each game's number), or
                     the deal of the day (the UTC date's digits, 2027-01-02 is
                     20270102), and print its cards, the strategy's table and
                     total; the expert plays it as the coach does, so its total
                     is the one the game shows after the 25th card (--games 1
                     may stand beside it; no other --games)
  --share CODE       replay a game a player shared (tmosaics tells its share
                     code on leaving a chosen deal): its table and total, then
                     the strategy's play of the same deal and points

advise: shows the table it read, then every free position with the
strategy's expected final score when the card goes there, best first, its
standard error (or "exact"), what the card makes of the lines it joins and
the points of the lines it completes.
  --table TABLE      the 25 cells in position order, row by row: a card or
                     "." for a free cell, separated by blanks or commas; "/"
                     may separate the rows
  --card CARD        the card to place
  --deal N|daily     the cards of deal N (or of the day's deal): the table
                     holds the deal's first cards, wherever they were put,
                     and the card to place is the deal's next one (--card,
                     when given, must be that card); without --table, the
                     deal's first card on an empty table

Cards: a rank 2-10 (or T), J, Q, K, A, then a suit H, D, C, S (either
case; the suit glyphs also do), e.g. QS, 10h, Td, 2c.
Example: --table "AS KS . . . / . . . . . / . . . . . / . . . . . / . . . . ."

train: learns the expert's values for the points by self-play (LEARNERS
learners of GAMES games, the best kept), fits them to the expert's own
look-ahead over SEARCH games it plays, and writes them to FILE; the same
bytes on any number of threads. The values for american and english points
come with the program (share/tmosaics); those for other points are learned
only when asked, with train or with --learn.
  --out FILE         the values file to write
  --points P, --threads T as below

Options for play and advise:
  --strategy S       random, greedy or expert (default expert)
  --points P         american, english, or ten comma-separated integers for
                     Royal Flush, Straight Flush, Four Of A Kind, Full House,
                     Flush, Straight, Three Of A Kind, Two Pairs, One Pair,
                     Nothing (default american)
  --seed S           the seed the games are dealt from (default 1); each game
                     has its own generator, so results do not depend on
                     --threads
  --threads T        threads (default: every core)
  --budget-ms M      the expert's look-ahead per card, in milliseconds of
                     simulated play on one core (default BUDGET); turned into a
                     fixed amount of play, so results are reproducible
  --values FILE      the expert's values from this file (made by train); a
                     file that cannot be used stops the program
  --learn            when the points have no stored or cached values, learn
                     them (as train does: about half an hour of CPU, a few
                     minutes on several cores) and keep them in
                     $XDG_CACHE_HOME/tmosaics (else ~/.cache/tmosaics) for
                     later runs; without it the expert stops with status 2
                     and says how to learn them
  --training-games N learn the expert's values afresh, with N self-play
                     games for each learner and no fit to the look-ahead
                     (no stored or cached values)
  --json             print the results as one JSON object on one line
  --help             show this text
  --version          show the version

While stderr is a terminal, progress is shown on it.

JSON of play: command, strategy, points (the ten points, Royal Flush
first), points_name, seed, first_game, games, threads, budget_ms (expert
only), mean, standard_error, standard_deviation, min, p10, median, p90, max,
values (expert only: the values file read, "learned" or "none"),
hands_per_game (lines of each hand a game: royal_flush, straight_flush,
four_of_a_kind, full_house, flush, straight, three_of_a_kind, two_pairs,
one_pair, nothing), seconds_per_game (wall clock), cpu_seconds_per_game,
learning_cpu_seconds (reading or learning the values), histogram (bars of
from, to, count).
JSON of play --deal: command, strategy, points, points_name, deal, daily,
cards (in the order dealt), positions (where each went), table (the 25
cells), total.
JSON of advise: command, strategy, points, points_name, card, free, values
(expert only), table
(the 25 cells read, "." for a free one), positions (best first: position,
expected, standard_error, exact, samples, why, completes (line, hand,
points), points_made).

Exit status: 0 done, 1 train could not write its file or the output could
not be written, 2 bad arguments, a --values file that cannot be used, or no
values for the points without --learn.
)";
  const auto put = [&usage](const std::string& name, const std::string& value) {
    usage.replace(usage.find(name), name.size(), value);
  };
  put("LEARNERS", std::to_string(training.learners));
  put("GAMES", std::to_string(training.games));
  put("SEARCH", std::to_string(training.search_games));
  std::ostringstream budget;
  budget << kDefaultBudgetMs;
  put("BUDGET", budget.str());
  return usage;
}

namespace {

bool ParseUnsigned(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// The option's checks, as CLI11 validators: each says what is wrong with a
// value or returns "", and the option is only stored once they pass.
CLI::Validator WholeNumber(std::int64_t low, std::int64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) {
        std::uint64_t parsed = 0;
        if (ParseUnsigned(text, parsed) && parsed >= static_cast<std::uint64_t>(low) && parsed <= static_cast<std::uint64_t>(high))
          return std::string();
        return Quoted(text) + " is not a whole number from " + std::to_string(low) + " to " + std::to_string(high);
      },
      "N");
}

CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) {
        std::uint64_t parsed = 0;
        return ParseUnsigned(text, parsed) ? std::string()
                                           : Quoted(text) + " is not a whole number from 0 to 18446744073709551615";
      },
      "S");
}

CLI::Validator Milliseconds() {
  return CLI::Validator(
      [](std::string& text) {
        double budget = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), budget);
        if (!text.empty() && ec == std::errc{} && end == text.data() + text.size() && budget >= 0 && budget <= 1e6)
          return std::string();
        return Quoted(text) + " is not a number of milliseconds from 0 to 1000000";
      },
      "M");
}

// A validator from one of the notation's parsers, which say themselves what
// is wrong.
template <typename Value, typename Parse>
CLI::Validator Parsed(Parse parse, const char* name) {
  return CLI::Validator(
      [parse](std::string& text) {
        Value value{};
        std::string error;
        return parse(text, value, error) ? std::string() : error;
      },
      name);
}

// What the parser fills beside the options themselves.
struct ParsedText {
  std::string strategy, points, table, card, deal, share;
  bool version = false;
};

CLI::Validator FileName() {
  return CLI::Validator([](std::string& text) { return text.empty() ? std::string("needs a file name") : std::string(); },
                        "FILE");
}

void AddPointsOption(CLI::App& command, ParsedText& text) {
  command.add_option("--points", text.points)->check(Parsed<PointsTable>(
      [](const std::string& value, PointsTable& points, std::string& error) {
        if (ParsePointsTable(value, points, error)) return true;
        // The points parser names itself "points: ..."; CLI11 names the option.
        if (error.rfind("points: ", 0) == 0) error.erase(0, 8);
        return false;
      },
      "P"));
}

// Options of play and advise.
void AddCommonOptions(CLI::App& command, SimOptions& options, ParsedText& text) {
  command.add_option("--strategy", text.strategy)->check(CLI::Validator(
      [](std::string& value) {
        StrategyKind kind{};
        return ParseStrategy(value, kind) ? std::string() : "unknown strategy " + Quoted(value) + " (random, greedy or expert)";
      },
      "S"));
  AddPointsOption(command, text);
  command.add_option("--seed", options.seed)->check(Seed());
  command.add_option("--threads", options.threads)->check(WholeNumber(1, 1024));
  command.add_option("--budget-ms", options.budget_ms)->check(Milliseconds());
  command.add_option("--training-games", options.training_games)
      ->check(WholeNumber(0, 100000000))
      ->each([&options](const std::string&) { options.training_games_given = true; });
  CLI::Option* values = command.add_option("--values", options.values_path)->check(FileName());
  command.add_flag("--learn", options.learn)->disable_flag_override()->excludes(values);
  command.add_flag("--json", options.json)->disable_flag_override();
}

void AddTrainOptions(CLI::App& train, SimOptions& options, ParsedText& text) {
  AddPointsOption(train, text);
  train.add_option("--threads", options.threads)->check(WholeNumber(1, 1024));
  train.add_option("--out", options.out_path)->check(FileName());
}

bool FinishTrain(const CLI::App& train, const ParsedText&, SimOptions&, std::string& error) {
  if (train.count("--out") == 0) {
    error = "train needs --out FILE";
    return false;
  }
  return true;
}

CLI::Validator DealNumberText() {
  return CLI::Validator(
      [](std::string& text) {
        return ParseDealChoice(text) ? std::string()
                                     : "\"" + text + "\" is no deal (a number 0..18446744073709551615, or daily)";
      },
      "N");
}

void AddDealOption(CLI::App& command, ParsedText& text) { command.add_option("--deal", text.deal)->check(DealNumberText()); }

// The deal the option names; the deal of the day is today's (UTC).
void ResolveDeal(const ParsedText& text, SimOptions& options) {
  const std::optional<DealChoice> choice = ParseDealChoice(text.deal);
  options.daily = choice->daily;
  if (choice->daily) {
    const UtcDate today = UtcDateOf(static_cast<std::int64_t>(std::time(nullptr)));
    options.deal = DailyDealNumber(today.year, today.month, today.day);
  } else {
    options.deal = choice->number;
  }
}

void AddPlayOptions(CLI::App& play, SimOptions& options, ParsedText& text) {
  play.add_option("--games", options.games)->check(WholeNumber(1, 100000000));
  play.add_option("--first", options.first_game)->check(WholeNumber(1, std::int64_t{1} << 62));
  play.add_flag("--per-game", options.per_game)->disable_flag_override();
  AddDealOption(play, text);
  play.add_option("--share", text.share)->check(CLI::Validator(
      [](std::string& code) {
        std::string why;
        return GameOfShareCode(code, why) ? std::string() : "\"" + InertText(code) + "\" is no share code: " + why;
      },
      "CODE"));
}

// play --share: the deal, the points and the positions of the shared game.
bool FinishShare(const CLI::App& play, const ParsedText& text, SimOptions& options, std::string& error) {
  if (play.count("--deal") != 0) {
    error = "--share names its deal: it takes no --deal";
    return false;
  }
  if (!text.points.empty()) {
    error = "--share names its points: it takes no --points";
    return false;
  }
  std::string why;
  const std::optional<tally::GameRecord> game = GameOfShareCode(text.share, why);
  options.deal = game->deal;
  options.daily = game->daily;
  options.points = BuiltInPointsSystems().WithId(game->table)->points;
  options.shared_positions = game->positions;
  options.share_code = text.share;
  return true;
}

bool FinishPlay(const CLI::App& play, const ParsedText& text, SimOptions& options, std::string& error) {
  if (play.count("--share") != 0 && !FinishShare(play, text, options, error)) return false;
  if (play.count("--deal") == 0 && play.count("--share") == 0) return true;
  // One deal is one game: --games 1 asks for just that.
  if (play.count("--games") != 0 && options.games != 1) {
    error = "--deal plays one deal: it takes no --games but 1";
    return false;
  }
  for (const char* other : {"--first", "--per-game", "--seed"})
    if (play.count(other) != 0) {
      error = std::string(play.count("--share") != 0 ? "--share" : "--deal") + " plays one deal: it takes no " + other;
      return false;
    }
  if (play.count("--deal") != 0) ResolveDeal(text, options);
  return true;
}

void AddAdviseOptions(CLI::App& advise, SimOptions&, ParsedText& text) {
  advise.add_option("--table", text.table)->check(Parsed<std::array<Card, 26>>(
      [](const std::string& value, std::array<Card, 26>& cells, std::string& error) { return ParseTable(value, cells, error); },
      "TABLE"));
  advise.add_option("--card", text.card)->check(Parsed<Card>(
      [](const std::string& value, Card& card, std::string& error) { return ParseCard(value, card, error); }, "CARD"));
  AddDealOption(advise, text);
}

// advise --deal: the table must hold the deal's first cards, and the card
// is the next one.
bool FinishAdviseOnDeal(const CLI::App& advise, const ParsedText& text, SimOptions& options, std::string& error) {
  ResolveDeal(text, options);
  std::string ignored;  // the validators have passed
  if (advise.count("--table") != 0) ParseTable(text.table, options.table, ignored);
  const DealtCards cards = CardsOfDeal(*options.deal);
  int placed = 0;
  for (int p = 1; p <= 25; ++p) placed += options.table[static_cast<std::size_t>(p)] != 0;
  const std::string deal = "deal " + std::to_string(*options.deal);
  if (placed == 25) {
    error = "the table is full: " + deal + " has no card left to place";
    return false;
  }
  for (int p = 1; p <= 25; ++p) {
    const Card card = options.table[static_cast<std::size_t>(p)];
    if (card == 0) continue;
    const auto at = std::find(cards.begin(), cards.end(), card);
    if (at == cards.end() || at - cards.begin() >= placed) {
      error = "card " + CardText(card) + " at position " + std::to_string(p) + " is not among the first " +
              std::to_string(placed) + " cards of " + deal;
      return false;
    }
  }
  options.card = cards[static_cast<std::size_t>(placed)];
  if (advise.count("--card") != 0) {
    Card given = 0;
    ParseCard(text.card, given, ignored);
    if (given != options.card) {
      error = "card " + CardText(given) + " is not the next card of " + deal + " (" + CardText(options.card) + " is)";
      return false;
    }
  }
  return true;
}

bool FinishAdvise(const CLI::App& advise, const ParsedText& text, SimOptions& options, std::string& error) {
  if (advise.count("--deal") != 0) return FinishAdviseOnDeal(advise, text, options, error);
  if (advise.count("--table") == 0) {
    error = "advise needs --table";
    return false;
  }
  if (advise.count("--card") == 0) {
    error = "advise needs --card";
    return false;
  }
  std::string ignored;  // the validators have passed
  ParseTable(text.table, options.table, ignored);
  ParseCard(text.card, options.card, ignored);
  int free = 0;
  for (int p = 1; p <= 25; ++p) {
    if (options.table[static_cast<std::size_t>(p)] == 0) ++free;
    else if (options.table[static_cast<std::size_t>(p)] == options.card) {
      error = "card " + CardText(options.card) + " is given twice (on the table at position " + std::to_string(p) +
              " and as --card)";
      return false;
    }
  }
  if (free == 0) {
    error = "the table is full: there is no free position for " + CardText(options.card);
    return false;
  }
  return true;
}

// The program's commands. A new one is an entry here (its options, and what
// it checks once they are parsed), its SimCommand, its part of SimUsage and
// its branch in RunSimulator; the common options (when it plays), --help,
// --version and the messages for bad arguments come with it.
struct CommandDefinition {
  const char* name;
  SimCommand command;
  void (*add_options)(CLI::App&, SimOptions&, ParsedText&);
  bool (*finish)(const CLI::App&, const ParsedText&, SimOptions&, std::string& error);  // nullptr: nothing more to check
  bool plays;  // takes the options of a strategy at play
};

constexpr CommandDefinition kCommands[] = {
    {"play", SimCommand::Play, AddPlayOptions, FinishPlay, true},
    {"advise", SimCommand::Advise, AddAdviseOptions, FinishAdvise, true},
    {"train", SimCommand::Train, AddTrainOptions, FinishTrain, false},
};

// "play or advise".
std::string CommandNames() {
  std::string names;
  const std::size_t count = std::size(kCommands);
  for (std::size_t i = 0; i < count; ++i)
    names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kCommands[i].name;
  return names;
}

// The first argument the parser could not place, said the way a player
// reads it.
std::string ExtraArgumentError(const CLI::App& app, const std::vector<std::string>& extras) {
  const CLI::App* command = nullptr;
  for (const CLI::App* sub : app.get_subcommands()) command = sub;
  const std::string& first = extras.front();
  if (command == nullptr) {
    if (first.rfind("-", 0) == 0) return "unknown option " + Quoted(first.substr(0, first.find('=')));
    return "unknown command " + Quoted(first) + " (" + CommandNames() + ")";
  }
  if (first.rfind("-", 0) != 0) return "unexpected argument " + Quoted(first);
  const std::string name = first.substr(0, first.find('='));
  for (const CLI::App* other : app.get_subcommands({})) {
    if (other == command) continue;
    for (const CLI::Option* option : other->get_options())
      if (option->check_name(name)) return name + " does not belong to \"" + command->get_name() + "\"";
  }
  return "unknown option " + Quoted(name);
}

}  // namespace

namespace {

// The program's options and commands, parsed into `options` and `text`.
void DefineCommands(CLI::App& app, SimOptions& options, ParsedText& text) {
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_help_flag("--help,-h");
  app.allow_extras();
  app.require_subcommand(0, 1);  // one command; a second name is an argument too many
  app.add_flag("--version", text.version)->disable_flag_override();
  for (const CommandDefinition& definition : kCommands) {
    CLI::App& command = *app.add_subcommand(definition.name);
    command.set_help_flag("--help,-h");
    command.allow_extras();  // said in the program's own words below
    command.callback([&options, &definition] { options.command = definition.command; });
    definition.add_options(command, options, text);
    if (definition.plays) AddCommonOptions(command, options, text);
    command.add_flag("--version", text.version)->disable_flag_override();
  }
}

// CLI11's parse, its refusals said the program's way. `help` is set when
// help was asked for.
bool RunParser(CLI::App& app, const std::vector<std::string>& args, bool& help, std::string& error) {
  // CLI11 takes its arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    help = true;
  } catch (const CLI::ArgumentMismatch& mismatch) {
    const std::string what = mismatch.what();
    if (what.find("flag override") != std::string::npos) {
      const std::string name = what.substr(0, what.find(' '));
      error = (name.rfind("--", 0) == 0 ? name : "--" + name) + " takes no value";
    } else {
      error = what.substr(0, what.find(':')) + " needs a value";
    }
    return false;
  } catch (const CLI::ParseError& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

// What the parse left: arguments no command took, --version, no command at
// all, and the values the validators passed, each command's own checks.
bool FinishOptions(const CLI::App& app, const ParsedText& text, SimOptions& options, std::string& error) {
  std::vector<std::string> extras = app.remaining();
  for (const CLI::App* command : app.get_subcommands()) {
    const auto more = command->remaining();
    extras.insert(extras.end(), more.begin(), more.end());
  }
  if (!extras.empty()) {
    error = ExtraArgumentError(app, extras);
    return false;
  }
  if (text.version) {
    options.command = SimCommand::Version;
    return true;
  }
  if (options.command == SimCommand::Help) {
    error = "no command (" + CommandNames() + ")";
    return false;
  }
  std::string ignored;  // the validators have passed
  if (!text.strategy.empty()) ParseStrategy(text.strategy, options.strategy);
  if (!text.points.empty()) ParsePointsTable(text.points, options.points, ignored);
  for (const CommandDefinition& definition : kCommands)
    if (definition.command == options.command && definition.finish != nullptr &&
        !definition.finish(*app.get_subcommand(definition.name), text, options, error))
      return false;
  return true;
}

}  // namespace

bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  options = SimOptions{};
  if (args.empty()) {
    error = "no command (" + CommandNames() + ")";
    return false;
  }
  if (args[0] == "help") {
    options.command = SimCommand::Help;
    return true;
  }
  CLI::App app("tmosaics-sim", "tmosaics-sim");
  ParsedText text;
  DefineCommands(app, options, text);
  bool help = false;
  if (!RunParser(app, args, help, error)) return false;
  if (help) {
    options.command = SimCommand::Help;
    return true;
  }
  return FinishOptions(app, text, options, error);
}

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string HandName(int category) {
  std::string name = kHandTable[static_cast<std::size_t>(category)].name;
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string{} : name.substr(first, last - first + 1);
}

std::string JsonKey(int category) {
  std::string key;
  for (const char ch : HandName(category)) key += ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return key;
}

std::string Fixed(double value, int digits) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(digits) << value;
  return text.str();
}

// A figure for the JSON output, to as many decimals as the text shows.
double Rounded(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

Json PointsJson(const PointsTable& points) {
  Json list = Json::array();
  for (std::size_t k = 1; k <= 10; ++k) list.push_back(points[k]);
  return list;
}


// "[#######.............]  35%  700/2000 games  41.2 games/s  0:31 left"
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool enabled, int total) : err_(err), enabled_(enabled), total_(total), start_(WallSeconds()) {}
  void Update(int done) {
    if (!enabled_) return;
    const double now = WallSeconds();
    if (done < total_ && now - last_ < 0.1) return;
    last_ = now;
    const double elapsed = now - start_;
    const double rate = elapsed > 0 ? done / elapsed : 0;
    const int filled = total_ > 0 ? static_cast<int>(30.0 * done / total_) : 30;
    std::ostringstream line;
    line << "[" << std::string(static_cast<std::size_t>(filled), '#') << std::string(static_cast<std::size_t>(30 - filled), '.')
         << "] " << std::setw(3) << (total_ > 0 ? 100 * done / total_ : 100) << "%  " << done << "/" << total_ << " games  "
         << Fixed(rate, rate < 10 ? 2 : 1) << " games/s  " << (rate > 0 ? ClockText((total_ - done) / rate) : std::string("-:--"))
         << " left ";
    // A shorter line than the last leaves nothing of it behind.
    std::string text = line.str();
    widest_ = std::max(widest_, text.size());
    text.resize(widest_, ' ');
    err_ << "\r" << text << std::flush;
  }
  void Finish() {
    if (enabled_) err_ << "\r" << std::string(90, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream& err_;
  bool enabled_;
  int total_;
  double start_, last_ = 0;
  std::size_t widest_ = 0;
};

// A line on the terminal saying what is being done and for how long, for
// work that cannot count its steps: "learning the expert's values  4.2 s".
// Updated ten times a second by a thread that sleeps in between; cleared
// when it goes.
class WorkingLine {
 public:
  WorkingLine(std::ostream& err, bool enabled, std::string what) : err_(err), what_(std::move(what)) {
    if (!enabled) return;
    thread_ = std::thread([this] {
      const double start = WallSeconds();
      std::unique_lock<std::mutex> hold(lock_);
      do {
        err_ << "\r" << what_ << "  " << Fixed(WallSeconds() - start, 1) << " s " << std::flush;
      } while (!woken_.wait_for(hold, std::chrono::milliseconds(100), [this] { return done_; }));
      err_ << "\r" << std::string(what_.size() + 16, ' ') << "\r" << std::flush;
    });
  }
  ~WorkingLine() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }
  WorkingLine(const WorkingLine&) = delete;
  WorkingLine& operator=(const WorkingLine&) = delete;

 private:
  std::ostream& err_;
  std::string what_;
  std::mutex lock_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;
};

ExpertSettings SettingsOf(const SimOptions& options) {
  ExpertSettings settings;
  settings.budget_ms = options.budget_ms;
  return settings;
}

// The strategy of the options. The expert's values are the file given with
// --values, values learned afresh with --training-games, or the stored or
// cached ones (learned once, with a progress bar, when there are none);
// `values` says which ("none" when `needs_values` is false: the decisions
// ahead are searched exactly without them). nullptr when the file given
// cannot be used, the reason said on `err`.
std::unique_ptr<Strategy> StrategyOf(const SimOptions& options, bool needs_values, std::ostream& err,
                                     const SimSurroundings& with, std::string& values) {
  const ExpertSettings settings = SettingsOf(options);
  if (options.strategy == StrategyKind::Random) return MakeRandomStrategy(options.points);
  if (options.strategy == StrategyKind::Greedy) return MakeGreedyStrategy(options.points);
  if (!needs_values) {
    values = "none";
    return MakeExpertStrategy(ValueModel(options.points), settings);
  }
  ValuesRequest request;
  request.command = options.command == SimCommand::Advise ? "advise" : "play";
  request.values_path = options.values_path;
  request.training_games = options.training_games_given ? options.training_games : -1;
  request.learn = options.learn;
  request.threads = options.threads;
  auto model = ExpertValues(options.points, request, with.values, with.learning, err, with.err_is_terminal, &values);
  if (!model) return nullptr;
  return MakeExpertStrategy(std::move(*model), settings);
}

std::vector<std::string> TableGrid(const Board& board);

// One numbered deal: its cards, where the strategy put each, the table and
// its total. The expert plays with the coach's seed, as the coach does.
int RunPlayOnDeal(const SimOptions& options, std::ostream& out, std::ostream& err, const SimSurroundings& with) {
  std::string values;
  const auto strategy = StrategyOf(options, true, err, with, values);
  if (!strategy) return 2;
  const DealtCards cards = CardsOfDeal(*options.deal);
  FastRandom random(kExpertPlaySeed);
  Board board;
  std::vector<int> positions;
  for (const Card card : cards) {
    board.See(card);
    const int position = strategy->Choose(board, card, random);
    board.Place(position, card);
    positions.push_back(position);
  }
  const int total = TableScore(board, options.points);
  // The shared game, as its player made it.
  Board shared;
  if (!options.shared_positions.empty())
    for (std::size_t i = 0; i < 25; ++i) shared.Place(options.shared_positions[i], cards[i]);
  const int shared_total = options.shared_positions.empty() ? 0 : TableScore(shared, options.points);
  if (options.json) {
    Json result;
    result["command"] = "play";
    if (!options.shared_positions.empty()) {
      Json table = Json::array();
      for (int p = 1; p <= 25; ++p) table.push_back(CardText(shared.cells[static_cast<std::size_t>(p)]));
      result["shared"] = {{"share_code", options.share_code},
                          {"positions", options.shared_positions},
                          {"table", table},
                          {"total", shared_total}};
    }
    result["strategy"] = StrategyName(options.strategy);
    result["points"] = PointsJson(options.points);
    result["points_name"] = DescribePoints(options.points);
    result["deal"] = *options.deal;
    result["daily"] = options.daily;
    Json dealt = Json::array(), table = Json::array();
    for (const Card card : cards) dealt.push_back(CardText(card));
    for (int p = 1; p <= 25; ++p) table.push_back(CardText(board.cells[static_cast<std::size_t>(p)]));
    result["cards"] = dealt;
    result["positions"] = positions;
    result["table"] = table;
    result["total"] = total;
    out << result.dump() << "\n";
    return 0;
  }
  out << "Deal " << *options.deal << (options.daily ? " (the deal of the day)" : "") << ", strategy "
      << StrategyName(options.strategy) << ", " << DescribePoints(options.points) << " points\n\n  Cards dealt:";
  for (const Card card : cards) out << " " << CardText(card);
  out << "\n\n";
  if (!options.shared_positions.empty()) {
    out << "  The shared game (share code " << options.share_code << "): total " << shared_total << "\n\n";
    for (const std::string& row : TableGrid(shared)) out << row << "\n";
    out << "\n  The strategy's play of the same cards:\n\n";
  }
  for (const std::string& row : TableGrid(board)) out << row << "\n";
  out << "\n  Total " << total << "\n";
  return 0;
}

// What a run of play measured, beside its scores.
struct PlayFigures {
  Summary summary;
  std::vector<HistogramBar> histogram;
  std::string values;   // where the expert's values came from
  double learning_cpu = 0;  // seconds reading or learning the values
  double play_cpu = 0, play_wall = 0;
  int threads = 1;
};

void WritePlayJson(const SimOptions& options, const PlayFigures& figures, std::ostream& out) {
  const Summary& summary = figures.summary;
  const double n = std::max(1, summary.games);
  Json result;
  result["command"] = "play";
  result["strategy"] = StrategyName(options.strategy);
  result["points"] = PointsJson(options.points);
  result["points_name"] = DescribePoints(options.points);
  result["seed"] = options.seed;
  result["first_game"] = options.first_game;
  result["games"] = summary.games;
  result["threads"] = figures.threads;
  if (options.strategy == StrategyKind::Expert) {
    result["budget_ms"] = options.budget_ms;
    result["values"] = figures.values;
  }
  result["mean"] = Rounded(summary.mean, 4);
  result["standard_error"] = Rounded(summary.standard_error, 4);
  result["standard_deviation"] = Rounded(summary.standard_deviation, 4);
  result["min"] = summary.min;
  result["p10"] = Rounded(summary.p10, 2);
  result["median"] = Rounded(summary.median, 2);
  result["p90"] = Rounded(summary.p90, 2);
  result["max"] = summary.max;
  Json hands;
  for (int k = 1; k <= 10; ++k) hands[JsonKey(k)] = Rounded(summary.hands_per_game[static_cast<std::size_t>(k)], 4);
  result["hands_per_game"] = hands;
  result["seconds_per_game"] = Rounded(figures.play_wall / n, 6);
  result["cpu_seconds_per_game"] = Rounded(figures.play_cpu / n, 6);
  result["learning_cpu_seconds"] = Rounded(figures.learning_cpu, 3);
  Json bars = Json::array();
  for (const HistogramBar& bar_of : figures.histogram)
    bars.push_back({{"from", bar_of.from}, {"to", bar_of.to}, {"count", bar_of.count}});
  result["histogram"] = bars;
  out << result.dump() << "\n";
}

void WritePlayText(const SimOptions& options, const PlayFigures& figures, std::ostream& out) {
  const Summary& summary = figures.summary;
  const double n = std::max(1, summary.games);
  const double learning_cpu = figures.learning_cpu, play_cpu = figures.play_cpu, play_wall = figures.play_wall;
  const int threads = figures.threads;
  const std::string& values = figures.values;
  const auto& histogram = figures.histogram;
  if (options.per_game) out << "\n";
  out << "Strategy " << StrategyName(options.strategy) << ", " << DescribePoints(options.points) << " points, games "
      << options.first_game << ".." << options.first_game + static_cast<std::uint64_t>(summary.games) - 1 << " of seed "
      << options.seed;
  if (options.strategy == StrategyKind::Expert) out << ", budget " << options.budget_ms << " ms a card";
  out << "\n\n";
  out << "  Mean                " << std::setw(9) << Fixed(summary.mean, 3) << "   (standard error " << Fixed(summary.standard_error, 3)
      << ")\n";
  out << "  Standard deviation  " << std::setw(9) << Fixed(summary.standard_deviation, 3) << "\n";
  out << "  Minimum             " << std::setw(9) << summary.min << "\n";
  out << "  10th percentile     " << std::setw(9) << Fixed(summary.p10, 1) << "\n";
  out << "  Median              " << std::setw(9) << Fixed(summary.median, 1) << "\n";
  out << "  90th percentile     " << std::setw(9) << Fixed(summary.p90, 1) << "\n";
  out << "  Maximum             " << std::setw(9) << summary.max << "\n\n";
  out << "  Hands per game\n";
  for (int k = 1; k <= 10; ++k)
    out << "    " << std::left << std::setw(16) << HandName(k) << std::right << std::setw(7)
        << Fixed(summary.hands_per_game[static_cast<std::size_t>(k)], 3) << "\n";
  out << "\n  Time per game       " << std::setw(9) << Fixed(1000 * play_cpu / n, 3) << " ms CPU, " << Fixed(1000 * play_wall / n, 3)
      << " ms wall on " << threads << " thread" << (threads == 1 ? "" : "s") << "\n";
  if (options.strategy == StrategyKind::Expert)
    out << "  Values              " << std::setw(9) << Fixed(learning_cpu, 3) << " s CPU (" << Fixed(1000 * learning_cpu / n, 3)
        << " ms a game), " << (values == "learned" ? std::string("learned afresh") : "read from " + values) << "\n";
  out << "\n  Scores\n";
  for (const std::string& line : HistogramText(histogram, 50)) out << "    " << line << "\n";
}

int RunPlay(const SimOptions& options, std::ostream& out, std::ostream& err, const SimSurroundings& with) {
  const bool err_is_terminal = with.err_is_terminal;
  if (options.deal) return RunPlayOnDeal(options, out, err, with);
  const double cpu_start = ProcessCpuSeconds(), wall_start = WallSeconds();
  PlayFigures figures;
  const auto strategy = StrategyOf(options, true, err, with, figures.values);
  if (!strategy) return 2;
  figures.learning_cpu = ProcessCpuSeconds() - cpu_start;
  const double learning_wall = WallSeconds() - wall_start;

  ProgressBar bar(err, err_is_terminal, options.games);
  RunPlan plan;
  plan.seed = options.seed;
  plan.first_game = options.first_game;
  plan.games = options.games;
  plan.threads = options.threads;
  plan.progress = [&bar](int done) { bar.Update(done); };
  std::function<void(const GameRecord&)> each_game;
  if (options.per_game) {
    each_game = [&](const GameRecord& record) {
      if (options.json) out << Json{{"game", record.game}, {"score", record.score}}.dump() << "\n";
      else out << record.game << " " << record.score << "\n";
    };
  }
  const ScoreTally tally = TallyGames(*strategy, options.points, plan, each_game);
  bar.Finish();
  figures.play_cpu = ProcessCpuSeconds() - cpu_start - figures.learning_cpu;
  figures.play_wall = WallSeconds() - wall_start - learning_wall;
  figures.summary = tally.Summarize();
  figures.histogram = tally.Histogram(20);
  figures.threads = options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (options.json) WritePlayJson(options, figures, out);
  else WritePlayText(options, figures, out);
  return 0;
}

// The hands a card completes at a position: (line name, category) pairs.
std::vector<std::pair<std::string, int>> CompletedLines(const Board& board, int position, Card card) {
  std::vector<std::pair<std::string, int>> lines;
  for (const int line : {RowOf(position), ColumnOf(position)}) {
    const Line& cards = board.lines[line];
    if (cards.count == 4) lines.emplace_back(LineName(line), CategoryOfCodeSum(cards.With(card).sum));
  }
  return lines;
}

// The table as read: five rows of five cells, a free cell shown by its
// position in brackets so the advice below can be found on it.
std::vector<std::string> TableGrid(const Board& board) {
  std::vector<std::string> rows;
  for (int row = 0; row < 5; ++row) {
    std::ostringstream text;
    for (int column = 1; column <= 5; ++column) {
      const int position = 5 * row + column;
      const Card card = board.cells[static_cast<std::size_t>(position)];
      text << std::setw(6) << (card != 0 ? CardText(card) : "(" + std::to_string(position) + ")");
    }
    rows.push_back(text.str());
  }
  return rows;
}

void WriteAdviceJson(const SimOptions& options, const Board& board, const std::vector<PositionEstimate>& estimates,
                     const std::string& values, std::ostream& out) {
  Json result;
  result["command"] = "advise";
  result["strategy"] = StrategyName(options.strategy);
  result["points"] = PointsJson(options.points);
  result["points_name"] = DescribePoints(options.points);
  result["card"] = CardText(options.card);
  result["free"] = board.FreeCount();
  if (options.strategy == StrategyKind::Expert) result["values"] = values;
  Json cells = Json::array();
  for (int p = 1; p <= 25; ++p) {
    const Card card = board.cells[static_cast<std::size_t>(p)];
    cells.push_back(card != 0 ? CardText(card) : ".");
  }
  result["table"] = cells;
  Json positions = Json::array();
  for (const PositionEstimate& estimate : estimates) {
    Json position;
    position["position"] = estimate.position;
    position["expected"] = Rounded(estimate.expected, 4);
    position["standard_error"] = Rounded(estimate.standard_error, 4);
    position["exact"] = estimate.exact;
    position["samples"] = estimate.samples;
    position["why"] = DescribePlacement(board, options.card, estimate.position);
    Json completes = Json::array();
    int made = 0;
    for (const auto& [line, category] : CompletedLines(board, estimate.position, options.card)) {
      const int points = options.points[static_cast<std::size_t>(category)];
      made += points;
      completes.push_back({{"line", line}, {"hand", HandName(category)}, {"points", points}});
    }
    position["completes"] = completes;
    position["points_made"] = made;
    positions.push_back(position);
  }
  result["positions"] = positions;
  out << result.dump() << "\n";
}

void WriteAdviceText(const SimOptions& options, const Board& board, const std::vector<PositionEstimate>& estimates,
                     std::ostream& out) {
  out << "Card " << CardText(options.card) << ", " << board.FreeCount() << " free position" << (board.FreeCount() == 1 ? "" : "s")
      << ", strategy " << StrategyName(options.strategy) << ", " << DescribePoints(options.points) << " points\n\n";
  for (const std::string& row : TableGrid(board)) out << row << "\n";
  out << "\n  Position  Expected score  Error    Why\n";
  for (const PositionEstimate& estimate : estimates) {
    std::string error = "model";  // valued by the expert's model alone, without samples
    if (estimate.exact) error = "exact";
    else if (estimate.samples > 1) error = "± " + Fixed(estimate.standard_error, 2);
    const std::string why = DescribePlacement(board, options.card, estimate.position);
    std::string completes;
    int made = 0;
    const auto completed = CompletedLines(board, estimate.position, options.card);
    for (const auto& [line, category] : completed) {
      const int points = options.points[static_cast<std::size_t>(category)];
      made += points;
      completes += (completes.empty() ? "" : ", ") + line + ": " + HandName(category) + " " + std::to_string(points);
    }
    if (!completed.empty()) completes += " (" + std::to_string(made) + " point" + (made == 1 ? "" : "s") + ")";
    std::ostringstream line;
    line << "  " << std::setw(8) << estimate.position << "  " << std::setw(14) << Fixed(estimate.expected, 2) << "  " << error
         << std::string(error == "model" || error == "exact" ? 4 : 9 - error.size(), ' ') << why;  // "± " is two bytes, one column
    std::string text = line.str();
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << "\n";
    if (!completes.empty()) out << std::string(37, ' ') << "completes " << completes << "\n";
  }
}

// The table of the options with the card to place seen.
Board AdvisedBoard(const SimOptions& options) {
  Board board;
  for (int p = 1; p <= 25; ++p)
    if (const Card card = options.table[static_cast<std::size_t>(p)]; card != 0) board.Place(p, card);
  board.See(options.card);
  return board;
}

int RunAdvise(const SimOptions& options, std::ostream& out, std::ostream& err, const SimSurroundings& with) {
  const bool err_is_terminal = with.err_is_terminal;
  const Board board = AdvisedBoard(options);
  std::string values;
  const auto strategy = StrategyOf(options, !options.values_path.empty() || ExpertNeedsValues(board), err, with, values);
  if (!strategy) return 2;
  FastRandom random(StrategySeed(options.seed, 0));
  std::vector<PositionEstimate> estimates;
  {
    WorkingLine working(err, err_is_terminal,
                        "weighing " + std::to_string(board.FreeCount()) + " free position" + (board.FreeCount() == 1 ? "" : "s") +
                            " for " + CardText(options.card) + "...");
    estimates = strategy->Advise(board, options.card, random);
  }
  if (options.json) WriteAdviceJson(options, board, estimates, values, out);
  else WriteAdviceText(options, board, estimates, out);
  return 0;
}

}  // namespace

namespace {

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const SimSurroundings& with) {
  SimOptions options;
  std::string error;
  if (!ParseSimArguments(args, options, error)) {
    err << "tmosaics-sim: " << error << "\nTry \"tmosaics-sim --help\".\n";
    return 2;
  }
  switch (options.command) {
    case SimCommand::Help: out << SimUsage(); return 0;
    case SimCommand::Version: out << "tmosaics-sim " << kTallyVersion << "\n"; return 0;
    case SimCommand::Play: return RunPlay(options, out, err, with);
    case SimCommand::Advise: return RunAdvise(options, out, err, with);
    case SimCommand::Train:
      if (with.values.files == nullptr) {
        err << "tmosaics-sim: train has no files to write\n";
        return 1;
      }
      return RunTrain(*with.values.files, options.points, options.out_path, options.threads, out, err, with.err_is_terminal);
  }
  return 2;
}

}  // namespace

int RunSimulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const SimSurroundings& with) {
  int status = RunCommand(args, out, err, with);
  // What could not be written is a failure, said with the system's reason
  // where there is one (the flush of the standard output sets errno).
  // (The buffer itself is flushed even when the stream has failed before,
  // so that the reason is the system's own.)
  errno = 0;
  out.flush();
  const bool flushed = out.rdbuf() == nullptr || out.rdbuf()->pubsync() == 0;
  if (!out || !flushed) {
    const int failure = errno;
    err << "tmosaics-sim: cannot write the output" << (failure != 0 ? std::string(": ") + std::strerror(failure) : std::string())
        << "\n";
    if (status == 0) status = 1;
  }
  err.flush();
  if (!err && status == 0) status = 1;
  return status;
}

}  // namespace tally::strategy
