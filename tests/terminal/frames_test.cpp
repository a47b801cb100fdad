// SPDX-License-Identifier: MIT
// The renderer's frames as the real program makes them: held until the program waits, one write
// each, as few bytes as the change needs, and always what the grid holds, on terminals with and
// without background colour erase.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "calculator/calculator_rig.h"
#include "screen/text_screen.h"
#include "terminal/display.h"
#include "terminal/terminal_model.h"

namespace indemnity {
namespace {

using testing::TerminalModel;

class ModelOutput : public TerminalOutput {
 public:
  explicit ModelOutput(TerminalModel& model, int rows = kRows) : model(model), rows(rows) {}
  void Write(std::string_view bytes) override {
    written += bytes;
    frames.emplace_back(bytes);
    model.Feed(bytes);
  }
  void ScreenDrawn() override {}
  int Rows() const override { return rows; }
  TerminalModel& model;
  int rows;
  std::string written;
  std::vector<std::string> frames;
};

// What the terminal is sent before the first frame, and after the last, which leave the
// cursor at column 1 of row 25, below the screen.
const std::string kStartBytes =
    "\x1b[?25l"   // hide the cursor
    "\x1b[?7l"    // no automatic wrap
    "\x1b[?1h"    // the cursor keys' and
    "\x1b="       // the keypad's application modes
    "\x1b[6n"     // where is the cursor?
    "\0337"       // ESC 7: keep the cursor
    "\x1b[1;24r"  // the scroll region rows 1-24
    "\0338";      // ESC 8: the cursor back
const std::string kEndBytes =
    "\x1b[0m"     // colours reset
    "\x1b[r"      // the whole screen scrolls
    "\x1b[?1l"    // the cursor keys' and
    "\x1b>"       // the keypad's normal modes
    "\x1b[?7h"    // automatic wrap
    "\x1b[25H"    // the cursor below the screen
    "\x1b[?25h";  // and shown

// A whole run of the program with frames held and shown at each wait for a key, as the real
// program does, into a model terminal that is checked at every wait.
struct HeldRun {
  explicit HeldRun(TerminalCapabilities capabilities = {}, int rows = kRows)
      : model(capabilities.background_colour_erase, rows),
        output(model, rows),
        display(output, capabilities) {
    model.Feed(kStartBytes);
    display.HoldFrames(true);
    rig.keys.on_wait = [this, capabilities](int) {
      display.Flush();
      if (screen != nullptr) {
        mismatches.push_back(model.Differences(
            screen->Grid(),
            CursorState{screen->CursorRow(), screen->CursorColumn(), screen->CursorVisible()},
            capabilities.colours));
      }
      frames_at_wait.push_back(output.frames.size());
      bytes_at_wait.push_back(output.written.size());
    };
  }
  void Run(std::string_view keys, const std::function<void(Program&)>& body) {
    rig.keys.Type(keys);
    RunProgram(Devices{.display = display,
                       .keys = rig.keys,
                       .break_flag = rig.break_flag,
                       .printer_port = rig.printer,
                       .cursor_row = 25,
                       .cursor_column = 1},
               [&](Program& program) {
                 screen = &program.screen;
                 body(program);
                 final_grid = program.screen.Grid();
                 final_cursor =
                     CursorState{program.screen.CursorRow(), program.screen.CursorColumn(), true};
               });
    display.Flush();
    screen = nullptr;
  }
  // Bytes and writes between wait `from` and wait `to` (1-based counts of waits).
  std::size_t Bytes(int from, int to) const {
    return bytes_at_wait[to - 1] - bytes_at_wait[from - 1];
  }
  std::size_t Frames(int from, int to) const {
    return frames_at_wait[to - 1] - frames_at_wait[from - 1];
  }

  TerminalModel model;
  ModelOutput output;
  TerminalDisplay display;
  testing::Rig rig;
  TextScreen* screen = nullptr;
  CellGrid final_grid;  // as the run left it, the cursor shown again
  CursorState final_cursor;
  std::vector<std::string> mismatches;
  std::vector<std::size_t> frames_at_wait, bytes_at_wait;
};

void FirstPause(Program& program) {
  program.screen.ClearScreen();
  program.screen.Locate(21, 1);
  program.input.InputNumber("Press RETURN ",
                            InputOptions{.no_question_mark = true, .no_line_end = false});
}

TEST(HeldFrames, ABackspaceIsOneWriteOfAtMostFourBytes) {
  HeldRun run;
  run.Run("12\b\r", FirstPause);
  // Waits: 1 before "1", 2 before "2", 3 before Backspace, 4 before Enter.
  EXPECT_EQ(run.Frames(3, 4), 1u);
  EXPECT_LE(run.Bytes(3, 4), 4u);
  EXPECT_EQ(run.output.frames[run.frames_at_wait[3] - 1], "\b \b");
  for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
}

TEST(HeldFrames, EscapeOnAFullLineIsOneWriteOfAtMostFortyBytes) {
  HeldRun run;
  std::string keys(300, 'x');  // 255 are taken, the rest dropped
  keys += "\x1b\r";
  run.Run(keys, FirstPause);
  const int escape_wait = 301;  // the wait that takes the Escape key
  EXPECT_EQ(run.Frames(escape_wait, escape_wait + 1), 1u);
  EXPECT_LE(run.Bytes(escape_wait, escape_wait + 1), 40u);
  std::printf("Escape on a full line: %zu bytes in %zu write(s)\n",
              run.Bytes(escape_wait, escape_wait + 1), run.Frames(escape_wait, escape_wait + 1));
  for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
}

TEST(HeldFrames, AKeyTypedAheadJoinsTheFrameOfTheKeyBefore) {
  HeldRun run;
  run.rig.keys.on_wait = nullptr;  // no waits: every key was typed ahead
  run.Run("12\b3\r", FirstPause);
  EXPECT_EQ(run.output.frames.size(), 1u);
  EXPECT_EQ(run.model.Differences(run.final_grid, run.final_cursor), "");
}

void WholeRun(Program& program) {
  Calculator calculator(program, testing::kTestAddress);
  calculator.MainSequence();
}

TEST(HeldFrames, AWholeRunStaysWithinTheBytesOfACursesProgram) {
  HeldRun run;
  run.Run("\r\r100000\r1\r0\r0\rn\r", WholeRun);
  const std::size_t total = kStartBytes.size() + run.output.written.size() + kEndBytes.size();
  std::printf("terminal bytes for a whole run: %zu in %zu writes\n", total,
              run.output.frames.size() + 3);
  EXPECT_LE(total, 1910u);
  for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
}

// Table of terminals: every frame of a whole run leaves the model showing the grid exactly.
TEST(HeldFrames, EveryWaitShowsTheGridOnEveryKindOfTerminal) {
  struct Kind {
    const char* name;
    TerminalCapabilities capabilities;
  };
  const Kind kinds[] = {
      {"xterm", {}},
      {"no background colour erase (GNU screen)",
       {.background_colour_erase = false, .bright_colours = false}},
      {"no erase to row end, no relative moves", {.erase_line = false, .relative_moves = false}},
      {"no scroll region",
       {.background_colour_erase = false,
        .erase_line = false,
        .relative_moves = false,
        .bright_colours = false,
        .scroll_region = false}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    HeldRun run(kind.capabilities);
    run.Run("\r\r100000\r1\r0\r0\rn\r", WholeRun);
    ASSERT_GE(run.mismatches.size(), 7u);
    for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
    EXPECT_EQ(run.model.Differences(run.final_grid, run.final_cursor), "");
    EXPECT_EQ(run.model.Unknown(), "");
  }
}

// A terminal of 24 rows shows rows 1 to 24 exactly at every wait, and nothing is drawn on the
// row it lacks (a painted blank there would land on row 24).
TEST(HeldFrames, OnATerminalOf24RowsEveryWaitShowsRows1To24) {
  const TerminalCapabilities kinds[] = {
      {}, {.background_colour_erase = false, .bright_colours = false}};
  for (const TerminalCapabilities& kind : kinds) {
    SCOPED_TRACE(kind.background_colour_erase ? "xterm" : "GNU screen");
    HeldRun run(kind, 24);
    run.Run("\r\r100000\r1\r0\r0\rn\r", WholeRun);
    ASSERT_GE(run.mismatches.size(), 7u);
    for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
    EXPECT_EQ(run.output.written.find("\x1b[25"), std::string::npos);
  }
}

// vt100: no colours and no hidden cursor in its entry, so neither is ever sent; the glyphs are
// all there.
TEST(HeldFrames, ATerminalWithoutColoursOrCursorHidingIsSentNeither) {
  TerminalCapabilities vt100;
  vt100.colours = vt100.bright_colours = vt100.cursor_visibility = false;
  HeldRun run(vt100);
  run.Run("\r\r100000\r1\r0\r0\rn\r", WholeRun);
  ASSERT_GE(run.mismatches.size(), 7u);
  for (const std::string& mismatch : run.mismatches) EXPECT_EQ(mismatch, "");
  EXPECT_FALSE(std::regex_search(run.output.written, std::regex("\x1b\\[[0-9;]*m")));
  EXPECT_EQ(run.output.written.find("\x1b[?25"), std::string::npos);
}

TEST(HeldFrames, WithoutBackgroundColourEraseClearedCellsArePaintedBlack) {
  TerminalModel model(false);
  ModelOutput output(model);
  TerminalDisplay display(output, TerminalCapabilities{.background_colour_erase = false});
  TextScreen screen(display, [] {});
  screen.ClearScreen();
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      ASSERT_EQ(model.At(row, column).background, 0) << row << "," << column;
  // A scroll's new row too.
  screen.Locate(24, 1);
  screen.EndLine();
  for (int column = 1; column <= kColumns; ++column)
    ASSERT_EQ(model.At(24, column).background, 0) << column;
}

TEST(HeldFrames, WithBackgroundColourEraseAClearIsTheTwoSequences) {
  TerminalModel model;
  ModelOutput output(model);
  TerminalDisplay display(output);
  TextScreen screen(display, [] {});
  screen.ClearScreen();
  EXPECT_EQ(output.written, "\x1b[0;37;40m\x1b[H\x1b[2J");
}

TEST(HeldFrames, OneChangedCellIsAFrameOfAFewBytesWhateverTheScreenHolds) {
  TerminalModel model;
  ModelOutput output(model);
  TerminalDisplay display(output);
  TextScreen screen(display, [] {});
  screen.ClearScreen();
  for (int row = 1; row <= 23; ++row) screen.WriteChars(std::string(80, 'a'));
  output.written.clear();
  screen.Locate(12, 40);
  screen.WriteChars("b");
  EXPECT_EQ(output.written, "\x1b[12;40Hb");
}

TEST(HeldFrames, NothingIsDrawnOrMovedBeforeTheFirstClear) {
  TerminalModel model;
  ModelOutput output(model);
  TerminalDisplay display(output);
  TextScreen screen(display, [] {});
  screen.OpenScreen(25, 1);
  screen.SetCursorVisible(true);
  screen.CloseScreen();
  EXPECT_EQ(output.written, "");
  EXPECT_FALSE(display.Drawn());
}

TEST(HeldFrames, ARepaintSendsTheCursorsVisibilityAgain) {
  TerminalModel model;
  ModelOutput output(model);
  TerminalDisplay display(output);
  TextScreen screen(display, [] {});
  screen.ClearScreen();
  screen.SetCursorVisible(true);
  model.Feed("\x1b[?25l");  // hides the cursor, as a resume after a stop does
  display.Repaint();
  EXPECT_TRUE(model.CursorVisible());
  EXPECT_EQ(model.Differences(screen.Grid(), CursorState{1, 1, true}), "");
}

}  // namespace
}  // namespace indemnity
