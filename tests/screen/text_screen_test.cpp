// SPDX-License-Identifier: MIT
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "errors/run_time_error.h"
#include "fakes.h"
#include "frame/program_end.h"

namespace indemnity {
namespace {

using testing::CountingDisplay;
using testing::Padded;
using testing::RowText;

// Checks the cursor, wrapping and scrolling of a text screen of 25 rows by 80 columns, by writing
// to it and reading back its grid, its cursor and the counters of a fake display. Rows 1 to 24
// scroll as a window while row 25 stays where it is. Many tests turn on one state: filling column
// 80 of row 24 does not scroll at once but leaves a scroll owed, seen as cursor column 0. A later
// write or line end pays it, and Locate or ClearScreen drops it.
class TextScreenTest : public ::testing::Test {
 protected:
  TextScreenTest() : screen(display, [this] { ++break_checks; }) { screen.ClearScreen(); }

  // Row 1..24 filled with its own letter, so that scrolls show.
  void LabelRows() {
    // Row 25 gets a letter too, Y, so a test can see that it stays while A to X move.
    for (int row = 1; row <= 25; ++row) {
      screen.Locate(row, 1);
      screen.WriteChars(std::string(1, static_cast<char>('A' + row - 1)));
    }
  }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(screen.CursorRow(), row);
    EXPECT_EQ(screen.CursorColumn(), column);
  }
  std::string Row(int row) { return RowText(screen.Grid(), row); }

  // The display and the counter stand before the screen because members are built in this order:
  // the constructor hands both to the screen and clears it at once.
  CountingDisplay display;
  int break_checks = 0;
  TextScreen screen;
};

TEST_F(TextScreenTest, LineEndAfterTextOfLessThanAFullRow) {
  screen.Locate(3, 1);
  screen.WriteText(std::string(77, 'x'));
  screen.EndLine();
  ExpectCursor(4, 1);
  EXPECT_EQ(display.scrolls, 0);
}

TEST_F(TextScreenTest, FullRowWrapsBeforeTheLineEndLeavingAnEmptyRow) {
  screen.Locate(10, 1);
  screen.WriteText(std::string(80, 'x'));
  ExpectCursor(11, 1);
  // The 80th character has already moved the cursor to row 11, so this line end goes on to row 12.
  screen.EndLine();
  ExpectCursor(12, 1);
  EXPECT_EQ(Row(11), Padded(""));
}

TEST_F(TextScreenTest, FullBottomRowOwesAScrollThatALineEndPaysTwice) {
  LabelRows();
  screen.Locate(24, 1);
  screen.WriteText(std::string(80, 'x'));
  ExpectCursor(24, 0);
  EXPECT_EQ(display.scrolls, 0);
  // The first scroll pays the debt and takes the full row from 24 to 23; the second is the line
  // end's own and takes it to 22. Row 1 then shows C, the label that began on row 3.
  screen.EndLine();
  EXPECT_EQ(display.scrolls, 2);
  EXPECT_EQ(Row(22), std::string(80, 'x'));
  EXPECT_EQ(Row(23), Padded(""));
  EXPECT_EQ(Row(1), Padded("C"));
  EXPECT_EQ(Row(25), Padded("Y"));
  ExpectCursor(24, 1);
}

TEST_F(TextScreenTest, OwedScrollIsCancelledByLocateAndByClearScreen) {
  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, 'x'));
  screen.Locate(5, 5);
  // If the debt had outlived the Locate, this character would scroll and the count would be 1.
  screen.WriteChars("a");
  EXPECT_EQ(display.scrolls, 0);
  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, 'x'));
  screen.ClearScreen();
  ExpectCursor(1, 1);
  screen.WriteChars("a");
  EXPECT_EQ(display.scrolls, 0);
}

TEST_F(TextScreenTest, NextCharacterAfterAFullBottomRowScrollsFirst) {
  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, 'x'));
  screen.WriteChars("y");
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Row(23), std::string(80, 'x'));
  EXPECT_EQ(Row(24), Padded("y"));
  ExpectCursor(24, 2);
}

TEST_F(TextScreenTest, OwedScrollIsPaidBeforeAControlCode) {
  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, 'x'));
  // Paying the debt puts the cursor at row 24, column 1, and only then does the code move it up to
  // row 23.
  screen.WriteChars("\x1e");  // cursor up
  EXPECT_EQ(display.scrolls, 1);
  ExpectCursor(23, 1);
}

TEST_F(TextScreenTest, TextWrappingWithinOneWriteOnTheBottomRowScrollsAtOnce) {
  screen.Locate(24, 75);
  // Columns 75 to 80 take 012345. The 6 needs a new row, so the scroll comes inside this call.
  screen.WriteChars("0123456789");
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Row(23).substr(74), "012345");
  EXPECT_EQ(Row(24), Padded("6789"));
}

TEST_F(TextScreenTest, LineEndScrollsOnlyOnTheBottomRows) {
  for (int row = 1; row <= 23; ++row) {
    screen.Locate(row, 40);
    screen.EndLine();
    ExpectCursor(row + 1, 1);
  }
  EXPECT_EQ(display.scrolls, 0);
  screen.Locate(24, 40);
  screen.EndLine();
  EXPECT_EQ(display.scrolls, 1);
  ExpectCursor(24, 1);
}

TEST_F(TextScreenTest, RowTwentyFiveStandsApartFromTheWindow) {
  LabelRows();
  screen.Locate(25, 1);
  screen.WriteText("status");
  EXPECT_EQ(Row(25), Padded("status"));
  screen.EndLine();
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Row(25), Padded("status"));
  EXPECT_EQ(Row(1), Padded("B"));
  EXPECT_EQ(Row(24), Padded(""));
  ExpectCursor(24, 1);
}

TEST_F(TextScreenTest, TextRunningOffRowTwentyFiveContinuesOnRowTwentyFour) {
  LabelRows();
  screen.Locate(25, 78);
  // Columns 78 to 80 take 123. The 4 then scrolls the window once and starts row 24, which is why
  // X, written on row 24, is found on row 23.
  screen.WriteChars("12345");
  EXPECT_EQ(Row(25).substr(77), "123");
  EXPECT_EQ(Row(24), Padded("45"));
  EXPECT_EQ(Row(23), Padded("X"));
  EXPECT_EQ(display.scrolls, 1);
  screen.Locate(25, 78);
  screen.WriteChars("abc");  // the last byte fills column 80: the scroll is owed
  ExpectCursor(24, 0);
}

TEST_F(TextScreenTest, LocateOutsideTheScreenIsErrorFiveAndMovesNothing) {
  const std::pair<int, int> bad[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}};
  screen.Locate(7, 9);
  for (const auto& [row, column] : bad) {
    try {
      screen.Locate(row, column);
      // Without this line a position that was wrongly accepted would pass unnoticed, since the
      // checks on the error run only in the handler.
      ADD_FAILURE() << row << "," << column << " accepted";
    } catch (const RunTimeErrorRaised& e) {
      EXPECT_EQ(e.error, 5);
      EXPECT_EQ(e.location, 140);
    }
    ExpectCursor(7, 9);
  }
  screen.Locate(25, 80);
  ExpectCursor(25, 80);
}

TEST_F(TextScreenTest, FitRuleMovesAnItemThatWouldNotFit) {
  screen.Locate(4, 70);
  // Only 11 columns are left from column 70, so the 20 characters move to row 5 as a whole.
  screen.WriteText(std::string(20, 'a'));
  EXPECT_EQ(Row(5), Padded(std::string(20, 'a')));
  EXPECT_EQ(Row(4), Padded(""));

  screen.Locate(7, 61);
  // From column 61 exactly 20 columns are left, which counts as fitting.
  screen.WriteText(std::string(20, 'b'));
  EXPECT_EQ(Row(7).substr(60), std::string(20, 'b'));
  ExpectCursor(8, 1);

  screen.Locate(24, 61);
  // The same exact fit on row 24 stays in its row and leaves a scroll owed.
  screen.WriteText(std::string(20, 'c'));
  ExpectCursor(24, 0);
  EXPECT_EQ(display.scrolls, 0);
}

TEST_F(TextScreenTest, FitRuleLeavesLongItemsAndItemsAfterAnOwedScroll) {
  screen.Locate(9, 70);
  // An item longer than a row would not fit on the next one either, so it starts at the cursor: 11
  // characters in columns 70 to 80 and the other 74 on row 10.
  screen.WriteText(std::string(85, 'd'));
  EXPECT_EQ(Row(9).substr(69), std::string(11, 'd'));
  EXPECT_EQ(Row(10), Padded(std::string(74, 'd')));
  ExpectCursor(10, 75);

  screen.Locate(24, 1);
  screen.WriteChars(std::string(80, 'x'));
  screen.WriteText("owed");
  EXPECT_EQ(Row(24), Padded("owed"));
  EXPECT_EQ(display.scrolls, 1);

  screen.Locate(12, 80);
  screen.WriteText("");
  ExpectCursor(12, 80);
}

TEST_F(TextScreenTest, FitRuleCountsTheTrailingBlankOfANumber) {
  // The number takes three characters: blank, digit, blank. They fit from column 78, but from
  // column 79 only two columns are left, so the item moves down although its digit would have
  // fitted.
  screen.Locate(2, 78);
  screen.WriteNumber(2.0f);
  EXPECT_EQ(Row(2).substr(77), " 2 ");
  screen.Locate(3, 79);
  screen.WriteNumber(2.0f);
  EXPECT_EQ(Row(4), Padded(" 2 "));
}

TEST_F(TextScreenTest, AnItemThatCannotBeShownIsAnErrorAtItsOwnPointAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> write;
    int error, location;
  };
  const Case cases[] = {
      {"a number that is not finite", [](TextScreen& s) { s.WriteNumber(Extended::Infinity()); }, 6,
       141},
      {"a picture without a number field", [](TextScreen& s) { s.WriteUsing("abc", 1.0f); }, 5,
       142},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.Locate(2, 2);
    try {
      c.write(screen);
      ADD_FAILURE();
    } catch (const RunTimeErrorRaised& e) {
      EXPECT_EQ(e.error, c.error);
      EXPECT_EQ(e.location, c.location);
    }
    EXPECT_EQ(Row(2), Padded(""));
    ExpectCursor(2, 2);
  }
}

TEST_F(TextScreenTest, ClearScreenBlanksRowTwentyFiveToo) {
  LabelRows();
  screen.ClearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), Padded("")) << row;
  ExpectCursor(1, 1);
}

TEST_F(TextScreenTest, GlyphCodesAreStoredAndOnlyTheControlTableActs) {
  screen.Locate(6, 10);
  // Each of these five codes is stored in a cell and moves the cursor one column, from 10 to 15.
  // 1D, written next, is a control code and moves it back to 14.
  screen.WriteChars("\x9c\x08\x01\x1b\x7f");
  EXPECT_EQ(Row(6).substr(9, 5), "\x9c\x08\x01\x1b\x7f");
  ExpectCursor(6, 15);
  screen.WriteChars("\x1d");
  ExpectCursor(6, 14);
}

TEST_F(TextScreenTest, TabWritesBlanksUpToTheNextStop) {
  screen.Locate(3, 1);
  screen.WriteChars("ab");
  screen.Locate(3, 1);
  // Stops lie eight columns apart, at 1, 9, 17 and so on. This tab writes eight blanks, which wipe
  // out the a and b. From column 73 the blanks fill the row and wrap, and from column 80 of row 24
  // a single blank leaves a scroll owed.
  screen.WriteChars("\t");
  ExpectCursor(3, 9);
  EXPECT_EQ(Row(3), Padded(""));
  screen.Locate(3, 12);
  screen.WriteChars("\t");
  ExpectCursor(3, 17);
  screen.Locate(3, 73);
  screen.WriteChars("\t");
  ExpectCursor(4, 1);
  screen.Locate(24, 80);
  screen.WriteChars("\t");
  ExpectCursor(24, 0);
}

struct MoveCase {
  int row, column;
  char code;
  int to_row, to_column;
};

TEST_F(TextScreenTest, CursorControlCodesMoveWithoutWritingOrScrolling) {
  // The edges are the cases to keep. 1C wraps from column 80 to the next row but stays put at the
  // end of rows 24 and 25. 1D goes back from row 25 to the end of row 24, yet stops at row 1,
  // column 1. 1F does not pass from row 24 into row 25.
  const MoveCase cases[] = {
      {5, 10, '\x1c', 5, 11},   {5, 80, '\x1c', 6, 1},    {24, 80, '\x1c', 24, 80},
      {25, 80, '\x1c', 25, 80}, {5, 10, '\x1d', 5, 9},    {5, 1, '\x1d', 4, 80},
      {1, 1, '\x1d', 1, 1},     {25, 1, '\x1d', 24, 80},  {5, 10, '\x1e', 4, 10},
      {1, 10, '\x1e', 1, 10},   {25, 3, '\x1e', 24, 3},   {5, 10, '\x1f', 6, 10},
      {24, 10, '\x1f', 24, 10}, {25, 10, '\x1f', 25, 10}, {9, 9, '\x0b', 1, 1},
      {9, 9, '\x07', 9, 9},
  };
  for (const auto& c : cases) {
    screen.Locate(c.row, c.column);
    screen.WriteChars(std::string(1, c.code));
    EXPECT_EQ(screen.CursorRow(), c.to_row) << int(c.code) << " from " << c.row << "," << c.column;
    EXPECT_EQ(screen.CursorColumn(), c.to_column)
        << int(c.code) << " from " << c.row << "," << c.column;
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), Padded(""));
  EXPECT_EQ(display.scrolls, 0);
  EXPECT_EQ(display.bells, 1);
}

TEST_F(TextScreenTest, FormFeedAndLineFeedAct) {
  screen.Locate(4, 4);
  // The line feed also returns to column 1, so b starts row 5 and does not land below the place
  // after a.
  screen.WriteChars("a\nb");
  EXPECT_EQ(Row(5), Padded("b"));
  screen.WriteChars("\x0c");
  ExpectCursor(1, 1);
  EXPECT_EQ(Row(5), Padded(""));
}

TEST_F(TextScreenTest, OnlyTextAndNumberItemsCheckForABreak) {
  screen.Locate(2, 1);
  screen.EndLine();
  screen.WriteChars("abc");
  screen.ClearScreen();
  // The count of zero covers the fixture's own ClearScreen as well.
  EXPECT_EQ(break_checks, 0);
  screen.WriteText("x");
  screen.WriteNumber(1.0f);
  screen.WriteUsing("##", 1.0f);
  EXPECT_EQ(break_checks, 3);
}

TEST_F(TextScreenTest, BreakStopsAnItemBeforeAnythingIsWritten) {
  TextScreen breaking(display, [] { throw ProgramEndRequested{}; });
  // Clearing does not call the break check, so this does not throw and the test reaches WriteText.
  breaking.ClearScreen();
  EXPECT_THROW(breaking.WriteText("never"), ProgramEndRequested);
  EXPECT_EQ(RowText(breaking.Grid(), 1), Padded(""));
}

}  // namespace
}  // namespace indemnity
