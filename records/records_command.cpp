/*
 * Runs the commands that print reviews, high scores and statistics to plain streams. Both review
 * commands find one record, from the history or from a share code, and hand it to ReviewRecord,
 * which needs the expert's values from ValuesOf. The statistics command loads the expert totals
 * already known, can have the missing ones played in parallel, and then reads the history again to
 * add up the figures. Messages go to err; the status is 1 when something cannot be read, reviewed
 * or written, and 2 when the argument names no share code or points system.
 */
#include "records/records_command.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "cards/table_scoring.hpp"
#include "history/history_reading.hpp"
#include "history/inert_text.hpp"
#include "history/record_line.hpp"
#include "history/share_code.hpp"
#include "platform/code_page.hpp"
#include "records/expert_totals.hpp"
#include "records/history_statistics.hpp"
#include "records/review_report.hpp"
#include "scores/score_file.hpp"
#include "strategy/parallel_for.hpp"
#include "strategy/points.hpp"

namespace tally::records {

namespace {

constexpr const char* kProgram = "tmosaics: ";

std::string Plural(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The points table a record names, and the expert's values for it.
std::optional<strategy::ValueModel> ValuesOf(const std::string& table, const RecordsSources& sources, std::string& why) {
  const coach::ValuesLoader& load = sources.values;
  strategy::PointsTable points{};
  std::string error;
  // The name is checked before the loader is asked, so an unknown table and a known one without
  // values get different reasons in `why`, which is written only on failure.
  if (!strategy::ParsePointsTable(table, points, error, *sources.systems)) {
    why = "the points table \"" + InertText(table) + "\" is not one the expert knows";
    return std::nullopt;
  }
  std::string reason;
  // An empty loader counts as having no values; `reason` then stays empty and the message ends
  // without a colon.
  std::optional<strategy::ValueModel> model = load ? load(points, &reason) : std::nullopt;
  if (!model) why = "no stored values for the " + TableTitle(table, *sources.systems) + " points table" + (reason.empty() ? "" : ": " + reason);
  return model;
}

// "neither american nor english", "none of american, english, tally".
std::string NoneOf(const PointsSystems& systems) {
  const auto& all = systems.All();
  if (all.size() == 1) return "not " + all[0].id;
  if (all.size() == 2) return "neither " + all[0].id + " nor " + all[1].id;
  std::string text = "none of ";
  for (std::size_t i = 0; i < all.size(); ++i) text += (i > 0 ? ", " : "") + all[i].id;
  return text;
}

// Minutes and seconds, rounded to the nearest second: 89.6 becomes 90 and prints as 1:30. Minutes
// are not carried into hours, so 3600 prints as 60:00. Expects a value that is not negative.
std::string Clock(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// The review of one record, printed.
int ReviewRecord(const GameRecord& record, bool json, const RecordsSources& sources, std::ostream& out,
                 std::ostream& err) {
  std::string why;
  const std::optional<strategy::ValueModel> model = ValuesOf(record.table, sources, why);
  if (!model) {
    err << kProgram << "cannot review the game of " << InertText(record.time) << ": " << why << "\n";
    return 1;
  }
  const GameReview review = ReviewGame(record, *model, sources.settings);
  out << (json ? ReviewJson(record, review) : ReviewText(record, review, *sources.systems));
  // Flushed before the stream is tested, so that a write that fails only when the buffer empties
  // still gives status 1.
  out.flush();
  return out ? 0 : 1;
}

}  // namespace

int RunReview(int back, bool json, const RecordsSources& sources, std::ostream& out, std::ostream& err) {
  if (sources.history == nullptr) {
    err << kProgram << "no history to review: " << sources.no_history << "\n";
    return 1;
  }
  // Two passes, so that memory does not grow with `back` or the history:
  // the lines are counted, then the one `back` lines from the end is read,
  // and the lines after it only looked at for damage. A game appended
  // between the passes is not among them.
  int lines = 0;
  std::string error;
  FileStatus status =
      sources.history->Read([&](ByteSource& bytes) { ReadHistoryLines(bytes, [&](int, std::string_view, bool) { ++lines; }); },
                            error);
  if (status == FileStatus::kMissing || (status == FileStatus::kDone && lines == 0)) {
    err << kProgram << "no games in the history yet (" << sources.history->Path() << ")\n";
    return 1;
  }
  if (status != FileStatus::kDone) {
    err << kProgram << error << "\n";
    return 1;
  }
  if (lines < back) {
    err << kProgram << "the history holds only " << Plural(lines, "game", "games") << "\n";
    return 1;
  }
  const int wanted = lines - back + 1;  // counted from the oldest
  int chosen_line = 0;
  std::optional<GameRecord> chosen;
  std::string chosen_why;
  HistoryTally tally;
  status = sources.history->Read(
      [&](ByteSource& bytes) {
        int seen = 0;
        ReadHistoryLines(bytes, [&](int number, std::string_view line, bool cut) {
          // The count goes up for skipped lines too, since `wanted` is a place among all lines.
          // Those past the first pass's count were added in between and are ignored.
          if (++seen < wanted || seen > lines) return;
          std::string why;
          std::optional<GameRecord> record = ParseRecordLine(line, why, *sources.systems);
          // A cut line that still parses is accepted; only one that fails gets this plainer reason
          // in place of the parser's.
          if (!record && cut) why = "cut short";
          if (seen == wanted) {
            // `seen` picks the line, while `number`, as the reader gives it, is kept for the
            // messages.
            chosen_line = number;
            chosen = std::move(record);
            chosen_why = why;
          } else if (!record && tally.damaged++ == 0) {
            // Only the first damaged line is remembered in detail, while the count covers each one
            // after the chosen game.
            tally.first_damaged = number;
            tally.first_damage = why;
          }
        });
      },
      error);
  if (status != FileStatus::kDone) {
    // The first pass did find the file, so a missing one here has vanished between the two reads.
    err << kProgram << (status == FileStatus::kMissing ? sources.history->Path() + ": gone while it was read" : error)
        << "\n";
    return 1;
  }
  // Still 0 when the second pass met fewer lines than the first and never came to the wanted one.
  if (chosen_line == 0) {
    err << kProgram << sources.history->Path() << ": changed while it was read\n";
    return 1;
  }
  // A damaged game ends the command with its line and reason; no neighbouring game is reviewed in
  // its place.
  if (!chosen) {
    err << kProgram << sources.history->Path() << ": line " << chosen_line << ", the game " << back
        << (back == 1 ? " (the last)" : " back") << ", is damaged (" << chosen_why << ")\n";
    return 1;
  }
  // Damage in later lines is only a note, as the chosen record itself was read whole.
  if (const std::string note = DamagedLinesNote(sources.history->Path(), tally); !note.empty())
    err << kProgram << note << "\n";

  return ReviewRecord(*chosen, json, sources, out, err);
}

int RunReviewOfCode(const std::string& code, bool json, const RecordsSources& sources, std::ostream& out,
                    std::ostream& err) {
  std::string why;
  std::optional<GameRecord> record = GameOfShareCode(code, why, *sources.systems);
  if (!record) {
    err << kProgram << "--review: \"" << InertText(code) << "\" is no share code: " << why << "\n";
    return 2;
  }
  // The report and the error messages name a game by its time, so the code is put there to say
  // which game is meant.
  record->time = "share code " + code;
  return ReviewRecord(*record, json, sources, out, err);
}

int RunScores(const std::string& table, FileDevice& files, std::ostream& out, std::ostream& err,
              const PointsSystems& systems) {
  // An empty `table` selects every system; otherwise the id has to match exactly, and an empty
  // list means that none did.
  std::vector<const PointsSystem*> listed;
  for (const PointsSystem& system : systems.All())
    if (table.empty() || table == system.id) listed.push_back(&system);
  if (listed.empty()) {
    err << kProgram << "--scores: \"" << table << "\" is " << NoneOf(systems) << "\n";
    return 2;
  }
  // One unreadable or damaged file sets the status to 1 but does not stop the loop, so the lists
  // of the other systems are still printed.
  int result = 0;
  bool first = true;
  for (const PointsSystem* system : listed) {
    const std::string& name = system->score_file;
    const std::string title = system->name + " high scores (" + files.PathOf(name) + ")";
    ScoreFileReading reading;
    std::string error;
    const FileStatus status = files.Read(name, [&](ByteSource& bytes) { reading = ReadScoreRecords(bytes); }, error);
    // The blank line separates the systems and comes before the outcome is known, so it is written
    // even if this system's result goes to err.
    if (!first) out << "\n";
    first = false;
    if (status == FileStatus::kMissing) {
      out << title << ": no scores yet\n";
      continue;
    }
    if (status != FileStatus::kDone) {
      err << kProgram << files.PathOf(name) << ": " << error << "\n";
      result = 1;
      continue;
    }
    if (!reading.ok) {
      err << kProgram << files.PathOf(name) << ": damaged: " << reading.failure << "\n";
      result = 1;
      continue;
    }
    bool any = false;
    // A file whose entries all lack both name and score is reported like a missing file, not as a
    // list of blank rows.
    for (const HighScoreEntry& entry : reading.table) any = any || !entry.name.empty() || entry.score != 0;
    if (!any) {
      out << title << ": no scores yet\n";
      continue;
    }
    // As the game lists them: rank, name, date and score in their columns.
    out << title << "\n";
    for (std::size_t rank = 1; rank <= reading.table.size(); ++rank) {
      const HighScoreEntry& entry = reading.table[rank - 1];
      std::string shown_name;
      // Each byte is a code page character that may take several bytes in UTF-8. The cast to
      // unsigned keeps bytes above 127 from turning negative.
      for (const char byte : entry.name) shown_name += Utf8Of(GlyphOf(static_cast<std::uint8_t>(byte)));
      std::string date;
      for (const char byte : entry.date) date += Utf8Of(GlyphOf(static_cast<std::uint8_t>(byte)));
      char head[8], score[16];
      std::snprintf(head, sizeof head, "%2zu. ", rank);
      std::snprintf(score, sizeof score, "%3d", static_cast<int>(entry.score));
      // Padding goes by the stored length, one column a byte, and not by the longer UTF-8 text: a
      // name of 5 bytes gets 11 spaces. The min keeps a longer name from wrapping the unsigned
      // subtraction.
      std::string line = head + shown_name + std::string(16 - std::min<std::size_t>(entry.name.size(), 16), ' ') + date +
                         std::string(12 - std::min<std::size_t>(entry.date.size(), 12), ' ') + score;
      out << line << "\n";
    }
  }
  out.flush();
  return out ? result : 1;
}

int RunStatistics(bool expert, const RecordsSources& sources, std::ostream& out, std::ostream& err) {
  if (sources.history == nullptr) {
    err << kProgram << "no history: " << sources.no_history << "\n";
    return 1;
  }
  // Totals worked out in earlier runs. A missing store is normal, and one that cannot be read is
  // reported but does not stop the statistics; its totals merely count as unknown.
  ExpertTotals known;
  if (sources.expert_totals != nullptr) {
    std::string error;
    HistoryTally tally;
    const FileStatus status =
        sources.expert_totals->Read([&](ByteSource& bytes) { tally = known.Read(bytes, *sources.systems); }, error);
    if (status != FileStatus::kDone && status != FileStatus::kMissing) err << kProgram << error << "\n";
    if (const std::string note = DamagedLinesNote(sources.expert_totals->Path(), tally); !note.empty())
      err << kProgram << note << "\n";
  }

  // Reads the whole history, giving each record to `each`. A missing file counts as success with
  // no games, so the statistics then say that there are none; any other failure is printed and
  // returns false.
  auto read_history = [&](const std::function<void(const GameRecord&)>& each, HistoryTally& tally) {
    std::string error;
    const FileStatus status = sources.history->Read([&](ByteSource& bytes) { tally = ReadHistory(bytes, each, *sources.systems); }, error);
    if (status != FileStatus::kDone && status != FileStatus::kMissing) {
      err << kProgram << error << "\n";
      return false;
    }
    return true;
  };

  if (expert) {
    // The deals whose expert total nobody knows yet, each once.
    struct Missing {
      std::string table;
      DealNumber deal;
      DealtCards cards;
    };
    // Holds the table, deal and cards that playing needs, so that the records themselves need not
    // be kept between the two reads.
    std::vector<Missing> missing;
    // Serves only as a set of deals already listed; the 0 put in below is a marker and never
    // reaches the statistics. A deal played three times is thus queued once.
    ExpertTotals queued;
    // Not reported from here: the read for the statistics below goes over the same file and prints
    // the note once.
    HistoryTally tally;
    if (!read_history(
            [&](const GameRecord& record) {
              // Abandoned games are left out because the statistics use an expert total only for
              // finished ones.
              if (!record.Finished() || record.expert || known.Find(record.table, record.deal) ||
                  queued.Find(record.table, record.deal))
                return;
              queued.Put(record.table, record.deal, 0);
              missing.push_back({record.table, record.deal, record.cards});
            },
            tally))
      return 1;
    // One expert per points table, made once.
    std::map<std::string, std::unique_ptr<strategy::Strategy>> players;
    std::map<std::string, strategy::PointsTable> points;
    std::vector<Missing> workable;
    for (const Missing& deal : missing) {
      // Also true after a failure, which leaves a null player behind, so the reason is printed
      // once for each table and not for each deal.
      if (players.count(deal.table) == 0) {
        std::string why;
        std::optional<strategy::ValueModel> model = ValuesOf(deal.table, sources, why);
        if (!model) {
          err << kProgram << "the expert's totals of " << TableTitle(deal.table, *sources.systems) << " games cannot be worked out: " << why
              << "\n";
          players[deal.table] = nullptr;
        } else {
          strategy::ExpertSettings play;
          play.budget_ms = sources.settings.play_budget_ms;
          // The points must be taken before the next line moves the model into the player.
          points[deal.table] = model->Points();
          players[deal.table] = strategy::MakeExpertStrategy(std::move(*model), play);
        }
      }
      if (players[deal.table]) workable.push_back(deal);
    }
    if (!workable.empty()) {
      // Guards everything the workers share and change: the known totals, the store, the count,
      // the first error and the progress line.
      std::mutex lock;
      int done = 0;
      bool kept = true;
      std::string keep_error;
      const auto start = std::chrono::steady_clock::now();
      // Redraws one line: the carriage return goes back to its start, and the spaces at the end
      // cover what a longer text left behind. With 3 of 10 deals done after 60 seconds, 9 of 30
      // marks are filled and 60 / 3 * 7 = 140 seconds, 2:20, are left. No time is shown before the
      // first deal is done, which also avoids dividing by 0.
      auto progress = [&] {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int total = static_cast<int>(workable.size());
        const std::size_t width = 30;
        const std::size_t filled = static_cast<std::size_t>(done) * width / static_cast<std::size_t>(total);
        std::string line = "\rThe expert plays " + std::to_string(total) + " deals [" + std::string(filled, '#') +
                           std::string(width - filled, '.') + "] " + std::to_string(done) + "/" + std::to_string(total);
        if (done > 0 && done < total) line += ", " + Clock(elapsed / done * (total - done)) + " left";
        err << line << "   " << std::flush;
      };
      if (sources.err_is_terminal) progress();
      else err << kProgram << "the expert plays " << Plural(static_cast<long>(workable.size()), "deal", "deals") << "...\n";
      // Playing and scoring, the slow part, run outside the lock. The lookups with [] add nothing
      // to the maps, since the loop above entered a player and points for each workable table.
      strategy::ParallelFor(static_cast<int>(workable.size()), sources.threads, [&](int index, int) {
        const Missing& deal = workable[static_cast<std::size_t>(index)];
        const strategy::Board board = ExpertPlay(deal.cards, *players[deal.table], sources.settings.play_seed);
        const int total = ScoreTable(board.cells, points[deal.table]).total;  // as the game scores a table
        std::lock_guard<std::mutex> guard(lock);
        // Put in memory whether or not it can be stored, so this run's statistics have the total
        // in either case.
        known.Put(deal.table, deal.deal, total);
        std::string error;
        // After the first failed append no more are tried, but the play goes on; that one error is
        // printed when all deals are done and leaves the status alone.
        if (sources.expert_totals != nullptr && kept &&
            !sources.expert_totals->Append(ExpertTotalLine(deal.table, deal.deal, total), error)) {
          kept = false;
          keep_error = error;
        }
        ++done;
        if (sources.err_is_terminal) progress();
      });
      if (sources.err_is_terminal) err << "\n";
      if (!kept) err << kProgram << "the expert's totals could not be kept: " << keep_error << "\n";
    }
  }

  // The history is read anew, now that `known` holds whatever could be worked out.
  HistoryStatistics statistics(*sources.systems);
  HistoryTally tally;
  if (!read_history(
          [&](const GameRecord& record) {
            // The record's own expert total comes first; the known ones only fill the gap, and a
            // deal in neither is counted without an expert.
            statistics.Add(record, record.expert ? record.expert : known.Find(record.table, record.deal));
          },
          tally))
    return 1;
  if (const std::string note = DamagedLinesNote(sources.history->Path(), tally); !note.empty())
    err << kProgram << note << "\n";
  WriteStatistics(out, statistics);
  out.flush();
  return out ? 0 : 1;
}

}  // namespace tally::records
