// The game's web page in headless Chromium for the browser tests and the
// page's benchmarks: the site folder's plain static server (scripts/web.sh
// serve, Python's http.server, no special headers) and the
// DevTools driver (page_driver.mjs), each a child process; the driver
// takes one command a line and answers one line.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tally::testing {

// A child process whose standard input and output are pipes of ours.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void WriteLine(const std::string& line);
  // The next line it writes, without its newline; throws when none comes
  // within `seconds` or the child has closed its output.
  std::string ReadLine(double seconds);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffered_;
};

// The address a plain static server (python3 -m http.server) started as
// `server` says it serves at.
std::string ServedAt(Child& server);

// One cell as the page shows it: the character's code page 437 code and
// the attribute its colours and blinking make.
struct PageCell {
  std::uint8_t code = 0;
  std::uint8_t attribute = 0;
};

struct PageScreen {
  std::array<PageCell, 2000> cells{};
  int pointer = -1;  // the cell index of the mouse pointer, -1 when not shown
  const PageCell& At(int row, int column) const { return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)]; }
};

class PageSession {
 public:
  // Serves `page_folder` on a free port and starts the driver.
  PageSession(const std::string& page_folder, const std::string& driver_folder, const std::string& web_script);
  ~PageSession();

  // A fresh page with storage of its own; the milliseconds to the title.
  int Open(bool refuse_storage = false, const std::string& query = "", bool phone = false);
  // A finger: a tap on a cell, on the page's button of a key, text as a
  // phone's keyboard sends it (input events, no key codes).
  void Tap(int column, int row);
  void TapKey(const std::string& key);
  void Input(const std::string& text);
  void SetViewport(int width, int height);
  // An element's place on the page: left, top, width, height.
  std::array<double, 4> Box(const std::string& selector);
  // The same from another server.
  int OpenAt(const std::string& url);
  // Another page beside the open ones, on the same storage; it becomes the
  // page driven. The milliseconds to its title.
  int OpenTab(const std::string& query = "");
  void SwitchTab(int index);
  // The key on every open page at the same moment.
  void PressTogether(const std::string& key);
  void SetOffline(bool offline);
  // The bytes the page's own responses took on the wire since it opened
  // (not its workers').
  long Transferred();
  // The screen's text as a screen reader gets it, a line each.
  std::vector<std::string> ReadableLines();
  int Reload();
  void Press(const std::string& key);  // a key by its DOM name: "a", "Enter", "Escape"
  void Type(const std::string& text);
  void Click(int column, int row);
  void KeyDown(const std::string& key);  // a key by its value, as the page's event gives it
  std::string Upload(const std::vector<std::string>& files);  // what the page says
  void Download(const std::string& folder, const std::string& button = "#download");
  void UploadTo(const std::string& input, const std::string& file);
  void Move(int column, int row);
  PageScreen Screen();
  bool PlainPageShown();
  // The bytes the page keeps for the score file; false when it keeps none.
  bool StoredFile(const std::string& name, std::string& bytes);
  void Screenshot(const std::string& path);
  std::string Evaluate(const std::string& javascript);
  // Seconds the page's own thread has been busy so far, and the page's clock.
  void Metrics(double& busy_seconds, double& clock_seconds);
  // The driver's process: the browser's processes descend from it.
  pid_t DriverPid() const { return driver_.Pid(); }
  std::string Url() const { return url_; }

 private:
  std::string Ask(const std::string& command, double seconds = 30);
  Child server_;
  Child driver_;
  std::string url_;
};

}  // namespace tally::testing
