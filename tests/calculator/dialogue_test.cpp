// SPDX-License-Identifier: MIT
// Whole runs in-process: scripted keys, the in-memory screen at each wait, the capturing printer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator_rig.h"
#include "expected_screens.h"

namespace indemnity {
namespace {

using testing::kBreakKey;
using testing::Padded;
using testing::Rig;
using testing::RowText;
using testing::RunWhole;
using namespace testing::screens;

// The screen at every look at the keyboard, in order.
struct Recorder {
  // The hook keeps the addresses of this recorder and of the rig, so neither may be moved or
  // destroyed before the run is over. It also takes the rig's only on_wait slot, so a test that
  // sets its own hook cannot record as well.
  explicit Recorder(Rig& rig) {
    rig.keys.on_wait = [this, &rig](int) {
      screens.push_back(Of(rig.display.last_grid));
      cursors.push_back(rig.display.last_cursor);
    };
  }
  // The first look at the keys with `text` just before the cursor on its row: a prompt, or a
  // prompt and what was typed after it. Past the last look (a failure) when there is none.
  std::size_t At(std::string_view text) const {
    // Screen rows and columns count from 1, strings from 0. At the question the cursor is in
    // column 31, so end is 30 and the 30 characters of the prompt are compared from index 0.
    for (std::size_t i = 0; i < screens.size(); ++i) {
      const std::string& row = screens[i][static_cast<std::size_t>(cursors[i].row - 1)];
      const auto end = static_cast<std::size_t>(cursors[i].column - 1);
      // The size test comes first because end - text.size() is unsigned and would wrap round when
      // the cursor stands too near the left edge.
      if (end >= text.size() && row.compare(end - text.size(), text.size(), text) == 0) return i;
    }
    // This failure does not stop the test, so callers must assert that the index is in range
    // before they use it.
    ADD_FAILURE() << "No look at the keys with \"" << text << "\" before the cursor";
    return screens.size();
  }
  std::vector<Screen> screens;
  std::vector<CursorState> cursors;
};

// The closing blank belongs to the match, since the cursor waits just after it.
constexpr std::string_view kQuestion = "Do you want a print ? (Y/N) ? ";

// Two Enters for the information screens, then gross fees of 100000, one principal and no
// employees. The answer to the print question is left for each test to add.
const std::string kExampleOne = "\r\r100000\r1\r0\r0\r";

TEST(Dialogue, InformationScreensAtTheirWaits) {
  Rig rig;
  Recorder seen(rig);
  rig.keys.Type(kExampleOne + "n\r");
  RunWhole(rig);
  // An assertion that stops the test, because the lines below index the first two looks.
  ASSERT_GE(seen.screens.size(), 2u);
  ExpectScreen(seen.screens[0], ExplanationScreen());
  EXPECT_EQ(seen.cursors[0].row, 21);
  EXPECT_EQ(seen.cursors[0].column, 14);
  EXPECT_TRUE(seen.cursors[0].visible);
  ExpectScreen(seen.screens[1], AdvertScreen());
  EXPECT_EQ(seen.cursors[1].row, 24);
  EXPECT_EQ(seen.cursors[1].column, 14);
}

TEST(Dialogue, InputScreenTakesEachFigureAfterItsPrompt) {
  Rig rig;
  Recorder seen(rig);
  rig.keys.Type("\r\r250000\r3\r10\r3");
  rig.keys.Type("\rn\r");
  RunWhole(rig);
  const Screen s = InputScreen({"250000", "3", "10", "3"});
  // The look that reads the last figure's Enter.
  const std::size_t last = seen.At("Number of part time employees 3");
  ASSERT_LT(last, seen.screens.size());
  ExpectScreen(seen.screens[last], s);
  EXPECT_EQ(seen.cursors[last].row, 17);
  // The prompt starts in column 6 and is 31 characters long with its figure, which puts the cursor
  // in column 37.
  EXPECT_EQ(seen.cursors[last].column, 37);
  const std::size_t first = seen.At("Gross fees           ");
  ASSERT_LT(first, seen.screens.size());
  ExpectScreen(seen.screens[first], InputScreen({}));
  EXPECT_EQ(seen.cursors[first].column, 27);
}

TEST(Dialogue, ResultsWithAReductionAtTheQuestionAndAfterANo) {
  Rig rig;
  Recorder seen(rig);
  rig.keys.Type(kExampleOne + "n\r");
  const auto result = RunWhole(rig);
  const Screen question = ExampleOneQuestion();
  const std::size_t at_question = seen.At(kQuestion);
  ASSERT_LT(at_question, seen.screens.size());
  ExpectScreen(seen.screens[at_question], question);
  EXPECT_EQ(seen.cursors[at_question].row, 24);
  EXPECT_EQ(seen.cursors[at_question].column, 31);

  ExpectScreen(Of(result.screen), AfterTheAnswer(question, "n"));
  EXPECT_EQ(result.cursor.row, 24);
  EXPECT_EQ(result.cursor.column, 1);
  EXPECT_TRUE(result.cursor.visible);
  // A no must send nothing at all to the printer.
  EXPECT_EQ(rig.printer.bytes, "");
}

TEST(Dialogue, ResultsWithAnIncrease) {
  Rig rig;
  Recorder seen(rig);
  // Six employees to one principal is above 5:1, so ten percent of 4950.00, which is 495.00, is
  // added to give 5445.00.
  rig.keys.Type("\r\r100000\r1\r6\r0\rn\r");
  RunWhole(rig);
  const std::size_t at_question = seen.At(kQuestion);
  ASSERT_LT(at_question, seen.screens.size());
  ExpectScreen(seen.screens[at_question],
               QuestionWithBlock("Basic premium per Principal = \x9c  4950.00",
                                 "Times  1   Principals =       \x9c  4950.00",
                                 "Increase of ten percent for",
                                 "employee ratio of more than 5:1 - \x9c   495.00",
                                 "Basic premium therefore becomes - \x9c  5445.00"));
}

TEST(Dialogue, ResultsWithoutARatioBlockAndWithTenPrincipals) {
  Rig rig;
  Recorder seen(rig);
  // Twenty employees to ten principals is 2:1, which brings neither a reduction nor an increase.
  // The fees per principal are 100000 as in the first example, so the basic premium is again
  // 4950.00, here times ten.
  rig.keys.Type("\r\r1000000\r10\r20\r0\rn\r");
  RunWhole(rig);
  Screen s = Blank();
  Put(s, 13, 6, "Basic premium per Principal = \x9c  4950.00");
  Put(s, 15, 6, "Times  10   Principals =       \x9c 49500.00");
  PutClosingNoteAndQuestion(s);
  const std::size_t at_question = seen.At(kQuestion);
  ASSERT_LT(at_question, seen.screens.size());
  ExpectScreen(seen.screens[at_question], s);
}

TEST(Dialogue, AFirmPremiumOfAMillionOverflowsThePicture) {
  Rig rig;
  Recorder seen(rig);
  // 33580000 shared by 146 principals is 230000 each, the top of the scale. Its premium of 6879.00
  // times 146 is 1004334, a digit too many for the picture, so the number is printed behind a
  // percent sign.
  rig.keys.Type("\r\r33580000\r146\r292\r0\rn\r");
  RunWhole(rig);
  const std::size_t at_question = seen.At(kQuestion);
  ASSERT_LT(at_question, seen.screens.size());
  const Screen& s = seen.screens[at_question];
  // Index 14 is row 15 of the screen.
  EXPECT_EQ(s[14], Padded("Times  146   Principals =       \x9c%1004334 ", 6));
}

TEST(Dialogue, EnterTypedAheadAnswersTheSecondWaitAtOnce) {
  Rig rig;
  Recorder seen(rig);
  rig.keys.Type("\r\r");
  rig.keys.Type("\x1b");  // seen at the first look of the input screen
  rig.keys.Type("1\r1\r0\r0\rn\r");
  RunWhole(rig);
  ASSERT_GT(seen.screens.size(), 1u);
  ExpectScreen(seen.screens[1], AdvertScreen());
}

TEST(Dialogue, TextTypedAtAWaitIsDiscarded) {
  Rig rig;
  rig.keys.Type("hello\r  42 \r100000\r1\r0\r0\rn\r");
  const auto result = RunWhole(rig);
  // The premium of the first example, 4950.00 less ten percent, shows that neither "hello" nor 42
  // found its way into the figures.
  EXPECT_EQ(RowText(result.screen, 14),
            Padded("Basic premium therefore becomes - \x9c  4455.00", 6));
}

TEST(Dialogue, ZeroPrincipalsReportOnRowTwoOfTheClearedScreen) {
  Rig rig;
  rig.keys.Type("\r\r100000\r0\r0\r0\r");
  const auto result = RunWhole(rig);
  Screen s = Blank();
  // The report goes one row below the cursor, so on a cleared screen it lands on row 2.
  Put(s, 2, 1, ErrorReport(11, 117));
  ExpectScreen(Of(result.screen), s);
  EXPECT_EQ(result.cursor.row, 2);
  EXPECT_EQ(result.cursor.column, 27);
}

// Fees per principal above the top of the scale: the band walk reaches band 19 after the
// screen is cleared; exactly the top still gives the scale's highest premium.
TEST(Dialogue, FeesPerPrincipalAboveTheScaleReportErrorNineOnTheClearedScreen) {
  // The middle case is 230001 per principal, just one above the top of the scale.
  for (const char* figures : {"250000\r1\r0\r0\r", "460002\r2\r4\r0\r", "1000000\r1\r2\r0\r"}) {
    SCOPED_TRACE(figures);
    Rig rig;
    rig.keys.Type(std::string("\r\r") + figures);
    const auto result = RunWhole(rig);
    Screen s = Blank();
    Put(s, 2, 1, ErrorReport(9, 118));
    ExpectScreen(Of(result.screen), s);
    EXPECT_EQ(result.cursor.row, 2);
    EXPECT_EQ(result.cursor.column, 26);
    EXPECT_EQ(rig.keys.Left(), 0u) << "nothing asked after the error";
  }
  Rig top;
  top.keys.Type("\r\r230000\r1\r2\r0\rn\r");
  const auto result = RunWhole(top);
  EXPECT_EQ(RowText(result.screen, 12), Padded("Basic premium per Principal = \x9c  6879.00", 6));
}

TEST(Dialogue, AnOverflowingFigureReportsAtItsStoreOnTheInputScreen) {
  Rig rig;
  // 1E39 is beyond the largest single, about 3.4E38, so the error comes as the figure is stored.
  rig.keys.Type("\r\r1E39\r");
  const auto result = RunWhole(rig);
  EXPECT_EQ(RowText(result.screen, 10), Padded("Gross fees           1E39", 6));
  EXPECT_EQ(RowText(result.screen, 12), Padded(ErrorReport(6, 103)));
  EXPECT_EQ(RowText(result.screen, 13), Padded(""));
}

TEST(Dialogue, AnOverflowingLimitReportsBeforeTheScreenIsCleared) {
  Rig rig;
  // 1E38 still fits a single, so the principals are accepted; it is a limit worked out from them
  // that overflows, while the input screen is still showing.
  rig.keys.Type("\r\r1\r1E38\r0\r0\r");
  const auto result = RunWhole(rig);
  EXPECT_EQ(RowText(result.screen, 17), Padded("Number of part time employees 0", 6));
  EXPECT_EQ(RowText(result.screen, 19), Padded(ErrorReport(6, 116)));
}

TEST(Dialogue, AnOverflowingNumberAtAWaitReportsThere) {
  Rig rig;
  // A wait throws away what is typed, yet still reads it as a number, so one too large is an error
  // even here.
  rig.keys.Type("9e99\r");
  const auto result = RunWhole(rig);
  EXPECT_EQ(RowText(result.screen, 21), Padded("Press RETURN 9e99"));
  EXPECT_EQ(RowText(result.screen, 23), Padded(ErrorReport(6, 101)));
}

TEST(Dialogue, BreakAtAWaitEndsAtOnceLeavingTheTypedText) {
  Rig rig;
  rig.keys.Type("\rab").Press(kBreakKey).Type("\r1\r");
  const auto result = RunWhole(rig);
  Screen expected = AdvertScreen();
  Put(expected, 24, 14, "ab");
  ExpectScreen(Of(result.screen), expected);
  EXPECT_EQ(result.cursor.row, 24);
  EXPECT_EQ(result.cursor.column, 16);
  // The three keys after the break, Enter, 1 and Enter, are thrown away unread.
  EXPECT_EQ(rig.keys.discarded, 3u);
}

TEST(Dialogue, BreakWhileCalculatingStopsBeforeTheFirstResult) {
  Rig rig;
  rig.keys.Type("\r\r100000\r1\r0\r0\rn\r");
  rig.keys.on_wait = [&rig](int wait) {
    // With one look for each key, the last figure's Enter is the fifteenth: two Enters, seven keys
    // for the gross fees and two for each of the other three figures.
    if (wait == 15) rig.break_flag.pending = true;  // struck just as Enter ends the last figure
  };
  const auto result = RunWhole(rig);
  // The screen has been cleared for the results by then, but none has been written.
  ExpectScreen(Of(result.screen), Blank());
}

TEST(Dialogue, TheErrorReportForNineHasItsBlanks) {
  Rig rig;
  Program program(rig.Make());
  program.screen.ClearScreen();
  program.screen.Locate(5, 1);
  WriteErrorReport(program.screen, 9, 118);
  EXPECT_EQ(RowText(program.screen.Grid(), 6), Padded("Error 9  at pgm-ctr: 118 "));
  // The report is 25 characters with its closing blank, so the cursor ends in column 26.
  EXPECT_EQ(program.screen.CursorColumn(), 26);
}

// Every whole run the in-process tests make (the examples, every error, both answers, a break
// anywhere) leaves row 25 alone, so that a terminal of 24 rows shows each of its screens whole.
[[maybe_unused]] const bool kEveryRunWatched = [] {
  testing::AfterEachRun() = [](const Rig& rig) {
    EXPECT_EQ(rig.display.bottom_row_writes, 0) << "the run wrote on row 25";
  };
  return true;
}();

// The watch on row 25 sees a write there, and a cursor left there.
TEST(BottomRow, AWriteOrACursorOnRow25IsSeen) {
  EXPECT_TRUE(testing::AfterEachRun());
  Rig rig;
  // RunProgram is called directly because RunWhole would apply the watch itself and fail the test
  // on the very write it makes on purpose.
  RunProgram(rig.Make(), [](Program& program) {
    program.screen.ClearScreen();
    program.screen.Locate(25, 80);
    program.screen.WriteChars("x");
  });
  EXPECT_GT(rig.display.bottom_row_writes, 0);
  Rig cursor_only;
  RunProgram(cursor_only.Make(), [](Program& program) {
    program.screen.ClearScreen();
    // Nothing is written here, so the count can only come from the cursor's place.
    program.screen.Locate(25, 1);
  });
  EXPECT_GT(cursor_only.display.bottom_row_writes, 0);
}

}  // namespace
}  // namespace indemnity
