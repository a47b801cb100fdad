// SPDX-License-Identifier: MIT
// Keys from the terminal: waits in the kernel for a byte or a signal, never spinning.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "input/key.h"
#include "platform/key_parser.h"
#include "platform/terminal.h"

namespace indemnity::platform {

class TerminalKeys : public KeySource {
 public:
  // `on_resize` runs, between keys, after the terminal's window has changed size.
  TerminalKeys(Terminal& terminal, std::function<void()> on_resize);

  std::optional<Key> WaitForKey() override;
  void DiscardWaiting() override;

  // Asks the terminal where its cursor is; keys typed meanwhile are kept for later.
  std::optional<CursorReport> QueryCursor(int timeout_ms);

 private:
  // Waits up to `timeout_ms` (-1: no limit) for input; false when a signal came first.
  bool ReadInput(int timeout_ms);

  Terminal& terminal_;
  std::function<void()> on_resize_;
  KeyParser parser_;
  std::deque<Key> keys_;
  // Bytes typed before the terminal left line mode went through its input processing, which
  // turned Enter into a line feed; they are read back as typed.
  int cooked_left_ = 0;
};

}  // namespace indemnity::platform
