// SPDX-License-Identifier: MIT
#include "tmux_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;

// Set in the environment of every tmux server the sessions start, and so of every process in
// their panes: the test executable, which tools/check-leftovers looks for after a test run.
constexpr const char* kOwnerVariable = "INDEMNITY_E2E_RIG";

constexpr const char* kPaneShell = "/bin/sh";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Alive(const ProcessEntry& process) { return process.state != 'Z' && process.state != 'X'; }

// The live processes of the session's group or session, and its tmux server.
std::vector<ProcessEntry> LiveProcessesOf(int group, int server_pid) {
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& process : ListProcesses()) {
    if (!Alive(process)) continue;
    if ((group != 0 && (process.group == group || process.session == group)) ||
        (server_pid != 0 && process.pid == server_pid))
      found.push_back(process);
  }
  return found;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> processes;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // pid (name) state parent group session ...; the name may hold blanks and parentheses.
    const std::string stat = ReadFile(entry.path() / "stat");
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcessEntry process;
    process.pid = std::stoi(name);
    process.name = stat.substr(open + 1, close - open - 1);
    std::istringstream fields(stat.substr(close + 1));
    if (!(fields >> process.state >> process.parent >> process.group >> process.session)) continue;
    processes.push_back(process);
  }
  return processes;
}

std::string DescribeProcess(const ProcessEntry& process) {
  std::string command = ReadFile("/proc/" + std::to_string(process.pid) + "/cmdline");
  for (char& c : command)
    if (c == '\0') c = ' ';
  while (!command.empty() && command.back() == ' ') command.pop_back();
  return "pid " + std::to_string(process.pid) + " (" + process.name + ", state " +
         std::string(1, process.state) + "): " + command;
}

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

TmuxSession::TmuxSession(const std::string& command, int columns, int rows)
    : columns_(columns), rows_(rows) {
  static int count = 0;
  socket_ = "indemnity-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
  std::error_code error;
  const std::string owner = fs::read_symlink("/proc/self/exe", error).string();
  // The pane's shell is /bin/sh whatever the user's login shell (tmux takes SHELL for its
  // default-shell), and it outlives a quit key that ends its child, as an interactive shell
  // would: a non-interactive dash would die of the Ctrl-\ that reaches the whole foreground
  // group. A caught signal is reset on exec, so the programs it starts get the default.
  Shell(std::string(kOwnerVariable) + "=" + Quote(owner) + " SHELL=" + kPaneShell + " tmux -L " +
        socket_ + " -f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
        std::to_string(rows) + " " + Quote("trap : QUIT; " + command) + " 2>/dev/null");
  server_pid_ = DisplayNumber("#{pid}");
  group_ = DisplayNumber("#{pane_pid}");
  socket_path_ = Tmux("display-message -p '#{socket_path}'");
  while (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
  Tmux("set-option -g status off");
  Resize(columns, rows);
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  const auto deadline = std::chrono::steady_clock::now() + end_limit_;
  auto left = LiveProcessesOf(group_, server_pid_);
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = LiveProcessesOf(group_, server_pid_);
  }
  // The server leaves its socket behind.
  if (fs::path(socket_path_).filename() == socket_) {
    std::error_code error;
    fs::remove(socket_path_, error);
  }
  if (left.empty()) return;
  std::string names;
  for (const ProcessEntry& process : left) names += "\n  " + DescribeProcess(process);
  ADD_FAILURE() << "still running " << end_limit_.count()
                << " ms after the session's terminal was closed:" << names;
  if (group_ != 0) ::kill(-group_, SIGKILL);
  for (const ProcessEntry& process : left) ::kill(process.pid, SIGKILL);
  // Bounded: a killed process is gone at once unless it is stuck in the kernel.
  const auto killed = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!LiveProcessesOf(group_, server_pid_).empty() && std::chrono::steady_clock::now() < killed)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

int TmuxSession::DisplayNumber(const std::string& format) {
  const std::string text = Tmux("display-message -p " + Quote(format));
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string TmuxSession::Tmux(const std::string& arguments) {
  return Shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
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
  // A server that has gone shows nothing: blank rows, so that a test fails on them rather
  // than reading past the end.
  while (static_cast<int>(rows.size()) < rows_)
    rows.push_back(std::string(static_cast<std::size_t>(columns_), ' '));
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
      Tmux("display-message -p '#{wrap_flag} #{scroll_region_upper} #{scroll_region_lower} "
           "#{keypad_flag} #{keypad_cursor_flag}'"));
  int wrap = -1, upper = -1, lower = -1, keypad = -1, cursor_keys = -1;
  values >> wrap >> upper >> lower >> keypad >> cursor_keys;
  return Modes{wrap == 1, upper + 1, lower + 1, keypad == 1, cursor_keys == 1};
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
  if (group_ == 0) return 0;
  for (const ProcessEntry& process : ListProcesses())
    if (process.parent == group_ && process.name == name && Alive(process)) return process.pid;
  return 0;
}

}  // namespace indemnity::e2e
