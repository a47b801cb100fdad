#include "tmux_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace indemnity::e2e {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) : columns_(columns) {
  static int count = 0;
  socket_ = "indemnity-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
  Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " " + Quote(command));
  Tmux("set-option -g status off");
  Resize(columns, rows);
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

std::string TmuxSession::Tmux(const std::string& arguments) {
  return Shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::Resize(int columns, int rows) {
  columns_ = columns;
  Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::PaneTty() {
  std::string tty = Tmux("display-message -p '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  return tty;
}

void TmuxSession::KillPane() { Tmux("kill-pane"); }

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  std::string names;
  for (const std::string& key : keys) names += " " + Quote(key);
  Tmux("send-keys" + names);
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -l " + Quote(text)); }

std::vector<std::string> TmuxSession::Screen() {
  std::istringstream lines(Tmux("capture-pane -p -N"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    // Pad by characters, not bytes: count the UTF-8 lead bytes.
    int width = 0;
    for (const char c : line) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (width < columns_) line.append(static_cast<std::size_t>(columns_ - width), ' ');
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> TmuxSession::ScreenWithAttributes() {
  std::istringstream lines(Tmux("capture-pane -p -e -N"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TmuxSession::Modes TmuxSession::TerminalModes() {
  std::istringstream values(
      Tmux("display-message -p '#{wrap_flag} #{scroll_region_upper} #{scroll_region_lower}'"));
  int wrap = -1, upper = -1, lower = -1;
  values >> wrap >> upper >> lower;
  return Modes{wrap == 1, upper + 1, lower + 1};
}

TmuxSession::Cursor TmuxSession::CursorAt() {
  std::istringstream values(Tmux("display-message -p '#{cursor_y} #{cursor_x} #{cursor_flag}'"));
  int y = -1, x = -1, flag = 0;
  values >> y >> x >> flag;
  return Cursor{y + 1, x + 1, flag == 1};
}

bool TmuxSession::WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

bool TmuxSession::WaitForRow(int row, const std::string& text) {
  return WaitUntil([&] {
    const auto rows = Screen();
    return static_cast<int>(rows.size()) >= row &&
           rows[static_cast<std::size_t>(row - 1)].rfind(text, 0) == 0;
  });
}

int TmuxSession::ProgramPid(const std::string& name) {
  const int shell = std::stoi(Tmux("display-message -p '#{pane_pid}'"));
  // /proc/PID/stat: "pid (name) state ppid ..."
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto open = line.find(" (");
    const auto close = line.rfind(") ");
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (parent == shell && line.substr(open + 2, close - open - 2) == name)
      return std::stoi(line.substr(0, open));
  }
  return 0;
}

}  // namespace indemnity::e2e
