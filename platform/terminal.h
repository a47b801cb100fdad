// SPDX-License-Identifier: MIT
// The user's terminal: taken over at start, given back exactly as it was on every way out.
//
// Sent at start:   ESC [ ? 25 l   hide the cursor          (undone by ESC [ ? 25 h)
//                  ESC [ ? 7 l    no automatic wrap        (undone by ESC [ ? 7 h)
//                  ESC [ 6 n      where is the cursor?     (reply ESC [ row ; column R)
//                  ESC 7 ESC [ 1 ; 24 r ESC 8              scroll region rows 1-24, the cursor
//                                                          kept (undone by ESC [ r)
// While running:   ESC [ row ; column H, ESC [ 0 ; fg ; bg m, ESC [ H ESC [ 2 J, LF on row 24
//                  (scrolls the region), BEL, and UTF-8 glyphs.
// At the end:      ESC [ 0 m, the undo list in reverse, the cursor at the text screen's cursor,
//                  then the terminal modes as they were.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/break_watch.h"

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
  // Takes over standard input and output; nothing when they are not a large enough terminal,
  // with the reason in `error`.
  static std::unique_ptr<Terminal> Open(std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Writes all of `bytes` in one go (as far as the terminal takes them).
  void Write(std::string_view bytes) override;
  int InputDescriptor() const { return 0; }
  void SetFinalCursor(int row, int column) override;
  // Only rows 1 to 24 scroll from now on; the cursor stays where it is.
  void LimitScrollingToTheWindow();
  // Takes the terminal's modes again after the process was stopped and continued; the display
  // then repaints.
  void Resume();
  // Gives the terminal back; runs once, on the first call or in the destructor.
  void Restore();

 private:
  Terminal() = default;
  void Start(const termios& original);

  termios original_{};
  termios raw_{};
  struct sigaction hang_up_at_start_ {};
  std::vector<std::string> undo_;
  bool restored_ = false;
  int final_row_ = 1;
  int final_column_ = 1;
};

// True once a break or hang-up signal arrived; `TakeResize` likewise for a window change.
bool BreakSignalled();
// True once SIGTERM or SIGHUP arrived (the terminal closing sends the latter).
bool StopSignalled();
void RaiseBreak();
bool TakeResize();
// True once after the process was continued from a stop.
bool TakeContinued();
bool ResizeSignalled();

// The break flag of the real program: Ctrl-\ (the terminal's quit), SIGINT, SIGTERM, SIGHUP.
class SignalBreakFlag : public BreakFlag {
 public:
  bool TakePending() override;
};

}  // namespace indemnity::platform
