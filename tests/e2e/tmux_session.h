// The real program in a real terminal: a tmux server of its own, driven by send-keys and read
// back with capture-pane.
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
  // Starts `command` (through sh) in a detached session of `columns` x `rows`.
  TmuxSession(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them ("Enter", "Escape", "Left", "C-c", "C-\\").
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);  // literally

  // The 25 (or more) rows, each padded to the pane's width.
  std::vector<std::string> Screen();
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
  // Any other tmux command on this session's server ("pipe-pane ...", "send-keys -H a3").
  std::string Command(const std::string& arguments) { return Tmux(arguments); }

 private:
  std::string Tmux(const std::string& arguments);
  std::string socket_;
  int columns_;
};

}  // namespace indemnity::e2e
