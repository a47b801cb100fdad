// SPDX-License-Identifier: MIT
// Keys from the terminal: waits in the kernel for a byte or a signal, never spinning.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "input/key.h"
#include "platform/terminal.h"
#include "terminal/charset.h"
#include "terminal/key_parser.h"

namespace indemnity::platform {

class TerminalKeys : public KeySource {
 public:
  // `before_wait` runs whenever the wait is about to sleep (the display shows what it holds);
  // `on_wake` runs, between keys, after a window change, a stop and continue, or a suspend.
  // While it exists, the waits outside it find the Break key through `signals`.
  TerminalKeys(Terminal& terminal, Signals& signals, const TerminalCharset& charset,
               std::function<void()> before_wait, std::function<void()> on_wake);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  std::optional<Key> WaitForKey() override;
  void DiscardWaiting() override;

  // Asks the terminal where its cursor is, without waiting: the answer is taken in with the keys.
  void AskCursor();
  // At the end: waits for an answer still owed, so that it does not reach the shell, but no
  // longer than `limit_ms` after it was asked for; the answer, if one came.
  std::optional<CursorReport> SettleCursorQuery(int limit_ms);

 private:
  // Waits up to `timeout_ms` (-1: no limit) for input; false when a signal came first. Bytes that
  // arrive together with a break are left to the break's discard. A terminal that has gone (its
  // input ended, or the wait for it fails) raises a break.
  bool ReadInput(int timeout_ms);
  // Reads what the terminal has sent and turns it into keys: false when the Break key was among
  // it (what followed it is left to the break's discard) or the read failed.
  bool TakeBytes();
  // Takes in what has been typed so far, without waiting.
  void TakeTypedAhead();

  Terminal& terminal_;
  Signals& signals_;
  std::function<void()> before_wait_;
  std::function<void()> on_wake_;
  KeyParser parser_;
  std::deque<Key> keys_;
  // Bytes typed before the terminal left line mode went through its input processing, which
  // turned Enter into a line feed; they are read back as typed.
  int cooked_left_ = 0;
  long long last_read_ms_ = 0;  // when input was last read
  bool answer_owed_ = false;
  long long asked_at_ = 0;
  std::optional<CursorReport> answer_;
};

}  // namespace indemnity::platform
