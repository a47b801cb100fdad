// SPDX-License-Identifier: MIT
// The user's terminal: taken over at start, given back exactly as it was on every way out. The
// sequences it sends are listed in terminal/sequences.h.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/break_flag.h"
#include "platform/signals.h"
#include "screen/cell_grid.h"
#include "terminal/capabilities.h"
#include "terminal/output.h"

namespace indemnity::platform {

class Terminal final : public TerminalOutput {
 public:
  // Takes over standard input and output; nothing when they are not a terminal, one that
  // cannot place its cursor, or one smaller than 80x24, with the reason in `error`.
  static std::unique_ptr<Terminal> Open(const TerminalCapabilities& capabilities, Signals& signals,
                                        std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Writes all of `bytes`, waiting for a terminal that is slow to take them; once the run has
  // been told to stop, it waits no longer than a moment.
  void Write(std::string_view bytes) override;
  int InputDescriptor() const { return 0; }
  void ScreenDrawn() override;
  int Rows() const override { return rows_; }
  // Nothing drawn: the cursor is left at (`row`, `column`) at the end, where it was at start.
  void KeepCursorAt(int row, int column);
  // Only rows 1 to 24 scroll from now on; the cursor stays where it is.
  void LimitScrollingToTheWindow();
  // The window has changed size: its rows are read again.
  void Resized();
  // Takes the terminal's modes again after the process was stopped and continued; the display
  // then repaints.
  void Resume();
  // Gives the terminal back, stops the process until it is continued, then takes it again.
  void Suspend();
  // Gives the terminal back; runs once, on the first call or in the destructor.
  void Restore();
  // What a crash or a failed start does instead: the ending bytes and the modes, from fixed
  // buffers (async-signal-safe).
  static void RestoreInHaste();

 private:
  Terminal(const TerminalCapabilities& capabilities, Signals& signals)
      : capabilities_(capabilities), signals_(signals) {}
  bool Start(const termios& original, std::string& error);
  // Waits until the terminal takes more output, a signal comes or `deadline` (ms, 0: none)
  // passes; with `keys`, also until a key is typed (it may be the Break key).
  void WaitWritable(long long deadline, bool keys);
  void WriteUntil(std::string_view bytes, long long deadline);
  void UpdateEndBytes();

  enum class EndCursor { kKept, kAt, kBelowScreen };
  TerminalCapabilities capabilities_;
  Signals& signals_;
  termios original_{};
  termios raw_{};
  std::vector<std::string> undo_;
  bool restored_ = false;
  bool gone_ = false;
  EndCursor end_cursor_ = EndCursor::kKept;
  int end_row_ = 1;
  int end_column_ = 1;
  int rows_ = kRows;
  int output_ = 1;               // a descriptor of our own on the terminal, never blocking
  long long stop_deadline_ = 0;  // once told to stop: when output stops being waited for
};

// The break flag of the real program: the Break key (Ctrl-\) typed so far, SIGQUIT, SIGINT,
// SIGTERM, SIGHUP.
class SignalBreakFlag : public BreakFlag {
 public:
  explicit SignalBreakFlag(Signals& signals) : signals_(signals) {}
  bool TakePending() override {
    signals_.LookForBreak();
    return signals_.TakeBreak();
  }

 private:
  Signals& signals_;
};

}  // namespace indemnity::platform
