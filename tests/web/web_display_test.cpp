// SPDX-License-Identifier: MIT
// The screen mirrored into the page: colour runs, only the rows that changed, the cursor.
#include "web/web_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "frame/program.h"

namespace indemnity::web {
namespace {

// Drives the web display in two ways: RowRuns directly on a grid, and the whole display through a
// program's text screen. ScreenRig joins that program to a RecordingPage, which keeps each row,
// cursor and bell call it receives. The tests clear the recorded rows after the set-up writes, so
// that what they then count comes from the step under test alone.
TEST(RowRuns, CutWhereTheColourChangesWithGlyphsForEveryCode) {
  CellGrid grid;
  grid.At(3, 1) = Cell{0x9C, 7};
  grid.At(3, 2) = Cell{0x01, 0x1E};
  grid.At(3, 3) = Cell{0xDB, 0x1E};
  grid.At(3, 4) = Cell{0x00, 0x8F};
  const auto runs = RowRuns(grid, 3);
  // The runs cover columns 1, 2 to 3, 4, and 5 to 80: 1 + 2 + 1 + 76 = 80 cells. Columns 2 and 3
  // hold different codes but share 0x1E, so they form one run.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (ColourRun{7, "\xc2\xa3"}));
  EXPECT_EQ(runs[1], (ColourRun{0x1E, "\xe2\x98\xba\xe2\x96\x88"}));
  EXPECT_EQ(runs[2], (ColourRun{0x8F, " "}));
  EXPECT_EQ(runs[3], (ColourRun{7, std::string(76, ' ')}));
  EXPECT_EQ(RowRuns(grid, 1), (std::vector<ColourRun>{{7, std::string(80, ' ')}}));
}

// Joins a row's runs into one string, so tests using this page compare glyphs and not colours.
class RecordingPage : public ScreenPage {
 public:
  void ShowRow(int row, const std::vector<ColourRun>& runs) override {
    std::string text;
    for (const auto& run : runs) text += run.glyphs;
    rows.emplace_back(row, text);
  }
  void ShowCursor(CursorState cursor) override { cursors.push_back(cursor); }
  void Bell() override { ++bells; }
  std::vector<std::pair<int, std::string>> rows;
  std::vector<CursorState> cursors;
  int bells = 0;
};

// Members are built in the order declared, and each uses those above it, so the program must stay
// last.
struct ScreenRig {
  RecordingPage page;
  WebDisplay display{page};
  testing::ManualBreakFlag break_flag;
  testing::ScriptedKeys keys{break_flag};
  testing::CapturingPort printer;
  Program program{Devices{.display = display,
                          .keys = keys,
                          .break_flag = break_flag,
                          .printer_port = printer,
                          .cursor_row = 1,
                          .cursor_column = 1}};
};

TEST(WebDisplay, TheFirstWritePaintsEveryRowThenOnlyChangedRows) {
  ScreenRig rig;
  TextScreen& screen = rig.program.screen;
  screen.OpenScreen(1, 1);
  screen.ClearScreen();
  // The count takes in both calls above: each row was sent once, not once per call.
  ASSERT_EQ(rig.page.rows.size(), 25u);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(rig.page.rows[static_cast<std::size_t>(row - 1)].first, row);
  rig.page.rows.clear();
  screen.Locate(3, 19);
  screen.WriteText("Vantrelle");
  ASSERT_EQ(rig.page.rows.size(), 1u);
  EXPECT_EQ(rig.page.rows[0].first, 3);
  // Column 19 leaves 18 blanks before the nine letters and 53 after. The whole row is sent, though
  // only nine cells changed.
  EXPECT_EQ(rig.page.rows[0].second, std::string(18, ' ') + "Vantrelle" + std::string(53, ' '));
  rig.page.rows.clear();
  screen.Locate(25, 1);
  screen.WriteChars("x");
  ASSERT_EQ(rig.page.rows.size(), 1u);
  EXPECT_EQ(rig.page.rows[0].first, 25);
  rig.page.rows.clear();
  screen.Locate(25, 5);  // a move alone writes no row
  screen.WriteChars("");
  EXPECT_TRUE(rig.page.rows.empty());
}

TEST(WebDisplay, AScrollRepaintsTheWindowAndLeavesRowTwentyFive) {
  ScreenRig rig;
  TextScreen& screen = rig.program.screen;
  screen.ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    screen.Locate(row, 1);
    // Row 1 gets A, row 24 X and row 25 Y, so a row that moves can be told by its letter.
    screen.WriteChars(std::string(1, static_cast<char>('A' + row - 1)));
  }
  rig.page.rows.clear();
  screen.Locate(24, 1);
  screen.EndLine();
  screen.WriteChars("");
  // After the scroll row 1 shows B, row 23 shows X and row 24 is blank. Row 25 is not among the 24
  // rows sent.
  ASSERT_EQ(rig.page.rows.size(), 24u);
  for (int i = 0; i < 23; ++i)
    EXPECT_EQ(rig.page.rows[static_cast<std::size_t>(i)].second[0], 'B' + i);
  EXPECT_EQ(rig.page.rows[23].second, std::string(80, ' '));
}

TEST(WebDisplay, TheCursorWithItsOwedScrollAndVisibility) {
  ScreenRig rig;
  TextScreen& screen = rig.program.screen;
  screen.ClearScreen();
  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, '-'));  // the scroll is owed: the cursor stays in column 80
  ASSERT_FALSE(rig.page.cursors.empty());
  EXPECT_EQ(rig.page.cursors.back().row, 24);
  EXPECT_EQ(rig.page.cursors.back().column, 80);
  EXPECT_FALSE(rig.page.cursors.back().visible);
  const std::size_t shown = rig.page.cursors.size();
  screen.WriteChars("");  // the same place again: not sent again
  EXPECT_EQ(rig.page.cursors.size(), shown);
  screen.SetCursorVisible(true);
  EXPECT_TRUE(rig.page.cursors.back().visible);
  screen.WriteChars("\a");
  EXPECT_EQ(rig.page.bells, 1);
}

}  // namespace
}  // namespace indemnity::web
