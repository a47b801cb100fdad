// SPDX-License-Identifier: MIT
// The user's terminal: taken over at start, given back exactly as it was on every way out. The
// sequences it sends are listed in platform/terminal_sequences.h.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/break_flag.h"

namespace indemnity::platform {

// Where the display's frames go: the terminal, or a recorder under test.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Where the cursor is to be left at the end (1-based).
  virtual void SetFinalCursor(int row, int column) = 0;
};

class Terminal final : public TerminalOutput {
 public:
  // Takes over standard input and output; nothing when they are not a terminal, or one that
  // stays smaller than 80x25 after being asked to grow, with the reason in `error`.
  static std::unique_ptr<Terminal> Open(std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Writes all of `bytes`, waiting for a terminal that is slow to take them; once the run has
  // been told to stop, it waits no longer than a moment.
  void Write(std::string_view bytes) override;
  int InputDescriptor() const { return 0; }
  void SetFinalCursor(int row, int column) override;
  // Only rows 1 to 24 scroll from now on; the cursor stays where it is.
  void LimitScrollingToTheWindow();
  // Takes the terminal's modes again after the process was stopped and continued; the display
  // then repaints.
  void Resume();
  // Gives the terminal back, stops the process until it is continued, then takes it again.
  void Suspend();
  // Gives the terminal back; runs once, on the first call or in the destructor.
  void Restore();

 private:
  Terminal() = default;
  void Start(const termios& original);
  // Waits until the terminal takes more output, a signal comes or `deadline` (ms, 0: none)
  // passes.
  void WaitWritable(long long deadline);
  void WriteUntil(std::string_view bytes, long long deadline);
  void UpdateEndBytes();

  termios original_{};
  termios raw_{};
  struct sigaction hang_up_at_start_ {};
  std::vector<std::string> undo_;
  bool restored_ = false;
  bool gone_ = false;
  bool final_known_ = false;
  int final_row_ = 1;
  int final_column_ = 1;
  int output_ = 1;               // a descriptor of our own on the terminal, never blocking
  long long stop_deadline_ = 0;  // once told to stop: when output stops being waited for
};

// True once a break or hang-up signal arrived; `TakeResize` likewise for a window change.
bool BreakSignalled();
// True once SIGTERM or SIGHUP arrived (the terminal closing sends the latter).
bool StopSignalled();
void RaiseBreak();
bool TakeResize();
// True once after the process was continued from a stop.
bool TakeContinued();
// True once after a suspend (SIGTSTP) was asked for: the main thread then calls Suspend.
bool TakeSuspend();
bool ResizeSignalled();
// A resize, a continue or a suspend is waiting to be dealt with.
bool WakeSignalled();
// The signals a wait must wake for.
sigset_t WatchedSignals();
long long NowMs();

// The break flag of the real program: Ctrl-\ (the terminal's quit), SIGINT, SIGTERM, SIGHUP.
class SignalBreakFlag : public BreakFlag {
 public:
  bool TakePending() override;
};

}  // namespace indemnity::platform
