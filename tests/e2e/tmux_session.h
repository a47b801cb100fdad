// SPDX-License-Identifier: MIT
// The real program in a real terminal: a tmux server of its own, driven by send-keys and read
// back with capture-pane.
//
// The command runs in /bin/sh, whatever the user's login shell, and that shell carries on after
// a Ctrl-\ has ended the program, as the user's interactive shell would.
//
// Every process a session starts lives in the pane's process group (the pane's shell leads a
// session and a group of its own). When the session ends, the terminal is closed; whatever of
// that group, or the tmux server, is still running shortly after fails the test, named, and is
// then killed, so that nothing outlives the test.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace indemnity::e2e {

// Runs a shell command and returns what it printed on standard output.
std::string Shell(const std::string& command);
std::string Quote(const std::string& text);

class TmuxSession {
 public:
  // Starts `command` (through /bin/sh) in a detached session of `columns` x `rows`.
  TmuxSession(const std::string& command, int columns = 80, int rows = 25);
  // Closes the terminal and accounts for every process the session started (above).
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them ("Enter", "Escape", "Left", "C-c", "C-\\").
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);  // literally

  // The 25 (or more) rows, each padded to the pane's width (all blank once the server has
  // gone).
  std::vector<std::string> Screen();
  // The rows with their colours and attributes as escape sequences.
  std::vector<std::string> ScreenWithAttributes();
  // Whether the terminal wraps at the margin, and its scroll region (1-based rows).
  struct Modes {
    bool autowrap;
    int scroll_top, scroll_bottom;
    bool keypad, cursor_keys;  // the keypad's and the cursor keys' application modes
  };
  Modes TerminalModes();
  // Row and column of the cursor (1-based), and whether it is shown.
  struct Cursor {
    int row, column;
    bool visible;
  };
  Cursor CursorAt();

  // Waits until `ready` holds, up to `limit`; false on time-out.
  bool WaitUntil(const std::function<bool()>& ready,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Waits until row `row` (1-based) starts with `text`.
  bool WaitForRow(int row, const std::string& text);
  // The process id of the program run by the session's shell (0 when it has ended).
  int ProgramPid(const std::string& name);

  void Resize(int columns, int rows);
  // Closes the terminal under the program, as closing its window would.
  void KillPane();
  // The pane's terminal device.
  std::string PaneTty();
  // The process group (and session) of the pane's processes; 0 when the pane never started.
  int ProcessGroup() const { return group_; }
  // How long the session's processes may take to end once its terminal is closed (at first
  // ten seconds: a sanitizer build's leak check at exit, on a loaded machine, takes a second
  // or two).
  void SetEndLimit(std::chrono::milliseconds limit) { end_limit_ = limit; }
  // Any other tmux command on this session's server ("pipe-pane ...", "send-keys -H a3").
  std::string Command(const std::string& arguments) { return Tmux(arguments); }

 private:
  std::string Tmux(const std::string& arguments);
  int DisplayNumber(const std::string& format);
  std::string socket_;
  std::string socket_path_;
  int columns_;
  int rows_;
  int server_pid_ = 0;
  int group_ = 0;
  std::chrono::milliseconds end_limit_{10000};
};

// A process found under /proc.
struct ProcessEntry {
  int pid = 0;
  char state = '?';
  int parent = 0;
  int group = 0;
  int session = 0;
  std::string name;  // the command name, as the kernel keeps it
};
std::vector<ProcessEntry> ListProcesses();
// "pid 123 (indemnity, state R): /path/to/indemnity --argument"
std::string DescribeProcess(const ProcessEntry& process);

}  // namespace indemnity::e2e
