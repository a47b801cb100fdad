// SPDX-License-Identifier: MIT
// Arbitrary keys into the line editor on the in-memory screen.
#include <cstdint>
#include <deque>
#include <optional>

#include "input/line_input.h"
#include "require.h"
#include "screen/text_screen.h"

using namespace indemnity;
using fuzz::Require;

namespace {

// Drives the line editor with keys built from the fuzzer's bytes and aborts when the cursor or the
// line leaves its bounds. The screen draws to a display that ignores everything, and the key
// source checks the cursor whenever the editor waits for a key. Lines are asked for over and over
// until the key source throws Ended, which ends the run normally.
class NoDisplay : public Display {
 public:
  void Sync(const CellGrid&) override {}
  void WindowScrolled(std::uint8_t) override {}
  void Cleared(std::uint8_t) override {}
  void Bell() override {}
  void Show(const CellGrid&, CursorState) override {}
};

struct Ended {};

// Two bytes a key; a check after every key; Enter when the data runs out.
class FuzzKeys : public KeySource {
 public:
  FuzzKeys(const std::uint8_t* data, std::size_t size, TextScreen& screen)
      : data_(data), size_(size), screen_(screen) {}
  std::optional<Key> WaitForKey() override {
    Require(screen_.CursorRow() >= 1 && screen_.CursorRow() <= 25);
    Require(screen_.CursorColumn() >= 0 && screen_.CursorColumn() <= 80);
    // Column 0 is the state after a full bottom row whose scroll is still owed, so it may occur on
    // row 24 only.
    Require(screen_.CursorColumn() != 0 || screen_.CursorRow() == 24);
    // A lone last byte makes no key. The first time the data is short, Enter finishes the line so
    // that its length is still checked; the second time ends the run.
    if (at_ + 1 >= size_) {
      if (done_) throw Ended{};
      done_ = true;
      return Key{13, 0};
    }
    const Key key{data_[at_], data_[at_ + 1]};
    at_ += 2;
    return key;
  }
  void DiscardWaiting() override {}

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool done_ = false;
  TextScreen& screen_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoDisplay display;
  TextScreen screen(display, [] {});
  FuzzKeys keys(data, size, screen);
  LineInput input(screen, keys, [] {});
  screen.ClearScreen();
  screen.Locate(size > 0 ? 1 + data[0] % 25 : 1, size > 1 ? 1 + data[1] % 80 : 1);
  try {
    for (;;) {
      input.BeginInput("> ", InputOptions{.no_question_mark = false, .no_line_end = false});
      Require(input.Line().characters.size() <= kInputLineCapacity);
      Require(!screen.CursorVisible());
    }
  } catch (const Ended&) {
  }
  return 0;
}
