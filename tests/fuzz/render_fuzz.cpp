// SPDX-License-Identifier: MIT
// Random screen operations through the real renderer into a model terminal: after every frame the
// model must show the text screen's cells, colours and cursor.
#include <cstdint>
#include <string>

#include "require.h"
#include "screen/text_screen.h"
#include "terminal/display.h"
#include "terminal/sequences.h"
#include "terminal/terminal_model.h"

using namespace indemnity;
using fuzz::Require;

namespace {

// Turns the fuzzer's bytes into terminal capabilities and a run of screen operations, and aborts
// when the model terminal and the text screen differ. An operation changes the text screen, the
// display turns the change into terminal bytes, and this output feeds them to the model. The
// comparison flushes the display first, then sets the model against the screen's grid and cursor.
class ModelOutput : public TerminalOutput {
 public:
  explicit ModelOutput(testing::TerminalModel& model) : model_(model) {}
  void Write(std::string_view bytes) override {
    Require(!bytes.empty());
    model_.Feed(bytes);
    ++frames;
  }
  void ScreenDrawn() override {}
  int frames = 0;

 private:
  testing::TerminalModel& model_;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  // Past the end this gives 0, so an operation cut short still gets its arguments.
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::uint8_t settings = input.Next();
  TerminalCapabilities capabilities;
  capabilities.background_colour_erase = (settings & 1) != 0;
  capabilities.erase_line = (settings & 2) != 0;
  capabilities.relative_moves = (settings & 4) != 0;
  capabilities.bright_colours = (settings & 8) != 0;
  capabilities.scroll_region = (settings & 16) != 0;
  const bool hold = (settings & 32) != 0;

  testing::TerminalModel model(capabilities.background_colour_erase);
  // The start bytes go straight to the model, before the display exists: cursor hidden and
  // automatic wrap off. Setting the scroll region moves a terminal's cursor home, so the cursor is
  // saved before it and restored after it.
  ModelOutput output(model);
  std::string start(sequence::kDectcemReset);
  start += sequence::kDecawmReset;
  if (capabilities.scroll_region) {
    start += sequence::kDecsc;
    start += sequence::kDecstbmWindow;
    start += sequence::kDecrc;
  }
  model.Feed(start);
  TerminalDisplay display(output, capabilities);
  display.HoldFrames(hold);
  TextScreen screen(display, [] {});
  screen.ClearScreen();

  auto check = [&] {
    // Without the flush a held frame would not have reached the model yet.
    display.Flush();
    Require(model.Unknown().empty());
    Require(model
                .Differences(screen.Grid(), CursorState{screen.CursorRow(), screen.CursorColumn(),
                                                        screen.CursorVisible()})
                .empty());
  };
  check();
  while (!input.Empty()) {
    const std::uint8_t op = input.Next();
    switch (op % 8) {
      // Three of the eight values pick text, so it is the commonest operation; it writes 1 to 12
      // bytes.
      case 0:
      case 1:
      case 2: {  // text, control codes included
        std::string text;
        const int length = 1 + input.Next() % 12;
        for (int i = 0; i < length; ++i) text += static_cast<char>(input.Next());
        screen.WriteChars(text);
        break;
      }
      case 3:
        screen.Locate(1 + input.Next() % kRows, 1 + input.Next() % kColumns);
        screen.SetCursorVisible(screen.CursorVisible());  // the display learns where it is
        break;
      case 4:
        screen.ClearScreen();
        break;
      case 5:
        screen.SetCursorVisible((input.Next() & 1) != 0);
        break;
      case 6:
        screen.EndLine();
        break;
      case 7:
        if ((input.Next() & 1) != 0) model.Resized();  // a resize; the repaint mends it
        // The repaint runs with or without a resize, so it must also leave an undisturbed model
        // correct.
        display.Repaint();
        break;
    }
    // With frames held, several operations make one frame; a check is a wait for a key.
    if (!hold || (op & 0x80) != 0) check();
  }
  check();
  return 0;
}
