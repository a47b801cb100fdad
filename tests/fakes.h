// SPDX-License-Identifier: MIT
// Test doubles for the devices: scripted keys, a manual break flag, a printer that captures
// (and can fail), and a display that only counts what it is told.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/break_flag.h"
#include "frame/printer_port.h"
#include "frame/program.h"
#include "input/key.h"
#include "screen/display.h"

namespace indemnity::testing {

class ManualBreakFlag : public BreakFlag {
 public:
  bool TakePending() override {
    const bool was = pending;
    pending = false;
    return was;
  }
  bool pending = false;
};

// A key in a script that strikes the Break key instead of typing.
constexpr Key kBreakKey{0, 0xFF};

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(ManualBreakFlag& flag) : flag_(flag) {}

  // Typed text: every byte one key; "\r" is Enter, "\x1b" Escape, "\b" Backspace.
  ScriptedKeys& Type(std::string_view text) {
    for (const char c : text) keys_.push_back(Key{static_cast<std::uint8_t>(c), 0});
    return *this;
  }
  ScriptedKeys& Press(Key key) {
    keys_.push_back(key);
    return *this;
  }
  std::optional<Key> WaitForKey() override {
    ++waits;
    if (on_wait) on_wait(waits);
    if (keys_.empty()) throw std::runtime_error("the key script ran out");
    const Key key = keys_.front();
    keys_.pop_front();
    if (key == kBreakKey) {
      flag_.pending = true;
      return std::nullopt;
    }
    return key;
  }
  void DiscardWaiting() override {
    discarded += keys_.size();
    keys_.clear();
  }
  std::size_t Left() const { return keys_.size(); }

  int waits = 0;
  std::size_t discarded = 0;
  std::function<void(int)> on_wait;  // before each look at the keyboard, with its count

 private:
  ManualBreakFlag& flag_;
  std::deque<Key> keys_;
};

class CountingDisplay : public Display {
 public:
  void Sync(const CellGrid& grid) override { Watch(grid); }
  void WindowScrolled(std::uint8_t) override { ++scrolls; }
  void Cleared(std::uint8_t) override { ++clears; }
  void Bell() override { ++bells; }
  void Show(const CellGrid& grid, CursorState cursor) override {
    ++shows;
    Watch(grid);
    if (cursor.row > kWindowRows) ++bottom_row_writes;
    last_cursor = cursor;
    last_grid = grid;
  }
  int scrolls = 0, clears = 0, bells = 0, shows = 0;
  // Cells written on row 25, and writes that left the cursor there: a terminal of 24 rows
  // lacks that row.
  int bottom_row_writes = 0;
  CursorState last_cursor;
  CellGrid last_grid;  // the screen as last shown

 private:
  void Watch(const CellGrid& grid) {
    for (const std::uint16_t index : grid.Changes())
      if (index >= kWindowRows * kColumns) ++bottom_row_writes;
  }
};

// Keeps every byte; from byte number `fail_at` on (0-based) answers with `failure`.
class CapturingPort : public PrinterPort {
 public:
  PortStatus Send(std::uint8_t byte) override {
    if (on_send) on_send(bytes.size());
    if (fail_at && bytes.size() >= *fail_at) return failure;
    bytes.push_back(static_cast<char>(byte));
    return {};
  }
  PortStatus Finish() override {
    ++finished;
    return finish_status;
  }
  std::string bytes;
  std::optional<std::size_t> fail_at;
  PortStatus failure;
  PortStatus finish_status;
  std::function<void(std::size_t)> on_send;
  int finished = 0;
};

// All the devices of one in-process run.
struct Rig {
  ManualBreakFlag break_flag;
  ScriptedKeys keys{break_flag};
  CountingDisplay display;
  CapturingPort printer;
  indemnity::Devices Make(int row = 1, int column = 1) {
    return indemnity::Devices{.display = display,
                              .keys = keys,
                              .break_flag = break_flag,
                              .printer_port = printer,
                              .cursor_row = row,
                              .cursor_column = column};
  }
};

// Row `row` of the grid as its 80 character codes.
inline std::string RowText(const CellGrid& grid, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column)
    text += static_cast<char>(grid.At(row, column).code);
  return text;
}

// `text` at `column` of an otherwise blank 80-column row.
inline std::string Padded(std::string_view text, int column = 1) {
  std::string row(static_cast<std::size_t>(kColumns), ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row.substr(0, static_cast<std::size_t>(kColumns));
}

}  // namespace indemnity::testing
