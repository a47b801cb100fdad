// SPDX-License-Identifier: MIT
// The printed report's exact bytes, and how it stops.
#include <gtest/gtest.h>

#include <string>

#include "calculator/calculator_rig.h"
#include "calculator/expected_screens.h"

namespace indemnity {
namespace {

using testing::kBreakKey;
using testing::Padded;
using testing::Rig;
using testing::RowText;
using testing::RunWhole;
using testing::screens::ErrorReport;

const std::string kEnd = "\r\n";
// The closing part, the same with or without an adjustment: three line ends, the note, then a form
// feed that has a line end of its own.
const std::string kNote =
    "\r\n\r\n\r\n"
    "This shows you the basic premium. It does not take account of such\r\n"
    "things as claims experience loading which will be calculated from\r\n"
    "information which you probably do not have.\r\n"
    "\x0c\r\n";

// Plays a whole run. The figures are the four answers, each ended by its own Return, and "y"
// accepts the print. The result is all that the rig's printer has received, so each report needs a
// fresh Rig, which the caller keeps to inspect the screen and the port.
std::string Report(const std::string& figures, Rig& rig) {
  rig.keys.Type("\r\r" + figures + "y\r");
  RunWhole(rig);
  return rig.printer.bytes;
}

TEST(Report, ExampleOneWithItsReduction) {
  Rig rig;
  const std::string expected = "Basic premium per Principal = \x9c  4950.00" + kEnd +
                               "Times  1   Principals =       \x9c  4950.00" + kEnd +
                               "Reduction of ten percent for" + kEnd +
                               "employee ratio of less than 2:1 - \x9c   495.00" + kEnd +
                               "Basic premium therefore becomes - \x9c  4455.00" + kEnd + kNote;
  EXPECT_EQ(Report("100000\r1\r0\r0\r", rig), expected);
  // The port is finished exactly once, after the last byte.
  EXPECT_EQ(rig.printer.finished, 1);
}

TEST(Report, TheCursorIsLeftWhereTheReportMovedIt) {
  Rig with_block;
  Report("100000\r1\r0\r0\r", with_block);
  // The adjustment lines take the cursor down to row 22; the run without them below ends at row
  // 18.
  EXPECT_EQ(with_block.display.last_cursor.row, 22);
  EXPECT_EQ(with_block.display.last_cursor.column, 6);
  Rig without;
  Report("100000\r1\r2\r0\r", without);
  EXPECT_EQ(without.display.last_cursor.row, 18);
  EXPECT_EQ(without.display.last_cursor.column, 6);
}

TEST(Report, IncreaseNoBlockTenPrincipalsAndAMillion) {
  // The last case overflows the amount's six places: 33580000 / 146 is 230000, charged 6879, and
  // 146 x 6879 = 1004334 is printed whole behind a "%" and without decimals. With 10 or 146
  // principals the wider number pushes the rest of its line to the right, as the gaps are fixed.
  const std::pair<std::string, std::string> cases[] = {
      {"100000\r1\r6\r0\r", "Basic premium per Principal = \x9c  4950.00" + kEnd +
                                "Times  1   Principals =       \x9c  4950.00" + kEnd +
                                "Increase of ten percent for" + kEnd +
                                "employee ratio of more than 5:1 - \x9c   495.00" + kEnd +
                                "Basic premium therefore becomes - \x9c  5445.00" + kEnd + kNote},
      {"250000\r3\r10\r3\r", "Basic premium per Principal = \x9c  4310.67" + kEnd +
                                 "Times  3   Principals =       \x9c 12932.00" + kEnd + kNote},
      {"1000000\r10\r20\r0\r", "Basic premium per Principal = \x9c  4950.00" + kEnd +
                                   "Times  10   Principals =       \x9c 49500.00" + kEnd + kNote},
      {"33580000\r146\r292\r0\r", "Basic premium per Principal = \x9c  6879.00" + kEnd +
                                      "Times  146   Principals =       \x9c%1004334 " + kEnd +
                                      kNote},
  };
  for (const auto& [figures, expected] : cases) {
    Rig rig;
    EXPECT_EQ(Report(figures, rig), expected) << figures;
  }
}

TEST(Report, PrintedAmountsEqualTheScreensInTheHalfwayCases) {
  // Both amounts lie within a thousandth of a rounding boundary, so a difference in how the
  // printer and the screen round would show here.
  const std::pair<std::string, std::string> cases[] = {
      {"139583\r2\r11\r0\r", "  8181.65"},
      {"197409\r2\r0\r0\r", "  8825.58"},
  };
  for (const auto& [figures, shown] : cases) {
    Rig rig;
    const std::string printed = Report(figures, rig);
    const std::string becomes = "Basic premium therefore becomes - \x9c" + shown;
    EXPECT_NE(printed.find(becomes + kEnd), std::string::npos) << printed;
    // One row higher than ShowResults puts this line, because the screen has scrolled by a line
    // when the run ends.
    EXPECT_EQ(RowText(rig.display.last_grid, 14), Padded(becomes, 6));
  }
}

TEST(Report, APortFailingOnTheFirstByteReportsOneLineBelowTheCursor) {
  Rig rig;
  // The count of bytes accepted before the fault, so 0 refuses the very first one.
  rig.printer.fail_at = 0;
  rig.printer.failure.out_of_paper = true;
  Report("100000\r1\r0\r0\r", rig);
  EXPECT_EQ(rig.printer.bytes, "");
  // The cursor stood at row 24, column 1: the report's line end scrolls once more.
  EXPECT_EQ(RowText(rig.display.last_grid, 22), Padded("Do you want a print ? (Y/N) ? y"));
  EXPECT_EQ(RowText(rig.display.last_grid, 23), Padded(""));
  EXPECT_EQ(RowText(rig.display.last_grid, 24), Padded(ErrorReport(27, 201)));
}

TEST(Report, AFaultInTheMiddleKeepsTheBytesBeforeItAndSendsNoFormFeed) {
  Rig rig;
  // The first two lines take 42 bytes each with their line ends, so the third starts at byte 84
  // and the fault comes 16 characters into it.
  rig.printer.fail_at = 100;  // inside line 3, the reduction heading
  rig.printer.failure.io_error = true;
  Report("100000\r1\r0\r0\r", rig);
  // What was accepted before the fault stays sent, and nothing follows it, neither the rest of the
  // line nor the closing form feed.
  EXPECT_EQ(rig.printer.bytes.size(), 100u);
  EXPECT_EQ(rig.printer.bytes.find('\x0c'), std::string::npos);
  EXPECT_EQ(RowText(rig.display.last_grid, 21), Padded(ErrorReport(57, 211)));
  EXPECT_EQ(rig.display.last_cursor.row, 21);  // reported from row 20, where the block moved it
}

TEST(Report, ABreakStopsBeforeTheNextItemButNotBeforeALineEnd) {
  Rig rig;
  // Struck while the first amount goes out; its line end still follows.
  rig.printer.on_send = [&rig](std::size_t sent) {
    // The text and the pound sign make 31 bytes and the amount the next 9, so 35 falls inside the
    // amount. The break is only noticed between items, which lets the amount be completed.
    if (sent == 35) rig.break_flag.pending = true;
  };
  Report("100000\r1\r0\r0\r", rig);
  EXPECT_EQ(rig.printer.bytes, "Basic premium per Principal = \x9c  4950.00\r\n");
  EXPECT_EQ(rig.display.last_cursor.row, 18);  // the cursor move before the next item is made
}

TEST(Report, APrintJobThatIsNotTakenIsReportedAtTheEnd) {
  Rig rig;
  // Every byte is accepted here and only the end of the job fails, so the location is that of the
  // report's last step.
  rig.printer.finish_status.io_error = true;
  Report("100000\r1\r2\r0\r", rig);
  // Reported one line below where the report left the cursor, over what stands there.
  EXPECT_EQ(RowText(rig.display.last_grid, 19).substr(0, 26), ErrorReport(57, 241));
  EXPECT_EQ(rig.printer.bytes.substr(rig.printer.bytes.size() - 3), "\x0c\r\n");
}

TEST(Report, OnlyAYesPrints) {
  // The answer has to be "y" alone: a longer word, a trailing space or an empty line all count as
  // no.
  for (const std::string answer : {"n\r", "yes\r", "y \r", "\r"}) {
    Rig rig;
    rig.keys.Type("\r\r100000\r1\r0\r0\r" + answer);
    RunWhole(rig);
    EXPECT_EQ(rig.printer.bytes, "") << answer;
  }
  Rig quoted;
  // The quote ends the figures, so it joins the "y" that Report types and the answer becomes "y
  // with an opening quote, which is still taken as a yes.
  EXPECT_NE(Report("100000\r1\r0\r0\r\"", quoted), "");
}

}  // namespace
}  // namespace indemnity
