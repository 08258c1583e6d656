#include "page_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/code_page.hpp"

extern char** environ;

namespace tally::testing {

// --- child processes -------------------------------------------------------------

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    setpgid(0, 0);  // its own group: ending it ends its children too
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
}

Child::~Child() {
  if (to_ >= 0) close(to_);
  if (from_ >= 0) close(from_);
  if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

void Child::WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(to_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("the child no longer reads its input");
    done += static_cast<std::size_t>(n);
  }
}

std::string Child::ReadLine(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("no answer in time");
    pollfd fd{from_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("the child closed its output");
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

// --- the page --------------------------------------------------------------------

namespace {

// The code page 437 code of each glyph the page can show.
std::uint8_t CodeOfGlyph(char32_t glyph) {
  static const std::map<char32_t, std::uint8_t> codes = [] {
    std::map<char32_t, std::uint8_t> m;
    m[U' '] = ' ';
    for (int code = 0; code < 256; ++code) m.emplace(GlyphOf(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code));
    return m;
  }();
  const auto found = codes.find(glyph);
  if (found == codes.end()) throw std::runtime_error("the page shows a character of no code: " + std::to_string(glyph));
  return found->second;
}

}  // namespace

PageSession::PageSession(const std::string& page_folder, const std::string& driver_folder, const std::string& web_script)
    : server_({"bash", "-c", "exec bash \"$0\" serve 0 \"$1\" 2>/dev/null", web_script, page_folder}),
      driver_({"node", driver_folder + "/page_driver.mjs"}) {
  url_ = ServedAt(server_);
}

std::string ServedAt(Child& server) {
  // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..."
  const std::string banner = server.ReadLine(20);
  const auto at = banner.find("http://");
  const auto end = banner.find(')', at);
  if (at == std::string::npos || end == std::string::npos) throw std::runtime_error("the server says: " + banner);
  return banner.substr(at, end - at);
}

PageSession::~PageSession() {
  try {
    driver_.WriteLine("quit");
  } catch (...) {
  }
}

std::string PageSession::Ask(const std::string& command, double seconds) {
  driver_.WriteLine(command);
  std::string answer = driver_.ReadLine(seconds);
  if (answer.rfind("error", 0) == 0) throw std::runtime_error(command.substr(0, 40) + ": " + answer);
  return answer;
}

int PageSession::Open(bool refuse_storage, const std::string& query, bool phone) {
  const std::string answer =
      Ask("open " + url_ + query + (refuse_storage ? " refuse-storage" : "") + (phone ? " phone" : ""), 60);
  return std::stoi(answer.substr(3));
}

void PageSession::Tap(int column, int row) { Ask("tap " + std::to_string(column) + " " + std::to_string(row)); }
void PageSession::TapKey(const std::string& key) { Ask("tapkey " + key); }
void PageSession::Input(const std::string& text) { Ask("input " + text); }
void PageSession::SetViewport(int width, int height) {
  Ask("viewport " + std::to_string(width) + " " + std::to_string(height));
}

std::array<double, 4> PageSession::Box(const std::string& selector) {
  std::istringstream in(Ask("box " + selector).substr(4));
  std::array<double, 4> box{};
  in >> box[0] >> box[1] >> box[2] >> box[3];
  return box;
}

int PageSession::OpenAt(const std::string& url) { return std::stoi(Ask("open " + url, 60).substr(3)); }

int PageSession::OpenTab(const std::string& query) { return std::stoi(Ask("tab " + url_ + query, 60).substr(3)); }
void PageSession::SwitchTab(int index) { Ask("switch " + std::to_string(index)); }
void PageSession::PressTogether(const std::string& key) { Ask("together " + key, 60); }
void PageSession::SetOffline(bool offline) { Ask(std::string("offline ") + (offline ? "on" : "off")); }
long PageSession::Transferred() { return std::stol(Ask("transferred").substr(6)); }

std::vector<std::string> PageSession::ReadableLines() {
  // "text [\"line\", ...]", the lines as JSON strings.
  const std::string json = Ask("readable").substr(5);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (!inside) {
      if (c == '"') {
        inside = true;
        lines.emplace_back();
      }
    } else if (c == '"') {
      inside = false;
    } else if (c == '\\' && i + 1 < json.size()) {
      const char escaped = json[++i];
      if (escaped == 'u' && i + 4 < json.size()) {
        lines.back() += Utf8Of(static_cast<char32_t>(std::stoi(json.substr(i + 1, 4), nullptr, 16)));
        i += 4;
      } else {
        lines.back() += escaped;
      }
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

int PageSession::Reload() { return std::stoi(Ask("reload", 60).substr(3)); }
void PageSession::Press(const std::string& key) { Ask("press " + key); }
void PageSession::Type(const std::string& text) { Ask("type " + text); }
void PageSession::Click(int column, int row) { Ask("click " + std::to_string(column) + " " + std::to_string(row)); }
void PageSession::Move(int column, int row) { Ask("move " + std::to_string(column) + " " + std::to_string(row)); }

void PageSession::KeyDown(const std::string& key) { Ask("keydown " + key); }

std::string PageSession::Upload(const std::vector<std::string>& files) {
  std::string command = "upload";
  for (const auto& file : files) command += " " + file;
  return Ask(command).substr(5);
}

void PageSession::Download(const std::string& folder, const std::string& button) {
  Ask("download " + folder + " " + button);
}
void PageSession::UploadTo(const std::string& input, const std::string& file) { Ask("uploadto " + input + " " + file); }

PageScreen PageSession::Screen() {
  std::istringstream in(Ask("screen"));
  std::string word;
  PageScreen screen;
  in >> word >> screen.pointer;
  for (auto& cell : screen.cells) {
    long glyph = 0;
    int foreground = 0, background = 0, blink = 0;
    char comma = 0;
    if (!(in >> glyph >> comma >> foreground >> comma >> background >> comma >> blink))
      throw std::runtime_error("the page's screen is not 2000 cells");
    if (foreground < 0 || background < 0 || background > 7)
      throw std::runtime_error("a cell in colours not of the VGA display");
    cell.code = CodeOfGlyph(static_cast<char32_t>(glyph));
    cell.attribute = static_cast<std::uint8_t>((blink ? 0x80 : 0) | background << 4 | foreground);
  }
  return screen;
}

bool PageSession::PlainPageShown() { return Ask("plain") == "plain 1"; }

bool PageSession::StoredFile(const std::string& name, std::string& bytes) {
  const std::string hex = Ask("storage " + name).substr(6);
  bytes.clear();
  if (hex == "-") return false;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return true;
}

void PageSession::Screenshot(const std::string& path) { Ask("shot " + path); }

void PageSession::Metrics(double& busy_seconds, double& clock_seconds) {
  std::istringstream in(Ask("metrics").substr(8));
  double script = 0;
  in >> busy_seconds >> script >> clock_seconds;
}

std::string PageSession::Evaluate(const std::string& javascript) { return Ask("eval " + javascript, 120).substr(6); }

}  // namespace tally::testing
