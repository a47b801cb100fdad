// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "frame/program_end.h"

namespace indemnity {
namespace {

using testing::kBreakKey;
using testing::Padded;
using testing::RowText;

// Checks the line editor by scripting keys, then reading back the finished line, the screen rows
// and the cursor. Keys are queued before the input call, because the call returns only once the
// script reaches Enter or a break. To look at the screen between keys, a test sets on_wait, which
// gets the number of the wait counted from 1: wait 5 comes when four keys have been handled. The
// fixture shares one break flag and one key script between the screen's and the editor's break
// checks.
constexpr InputOptions kPlain{true, false};
constexpr Key kLeft{0, scan::kLeft};
constexpr Key kRight{0, scan::kRight};

class LineEditorTest : public ::testing::Test {
 protected:
  LineEditorTest()
      : screen(display, [this] { CheckBreak(flag, keys); }),
        input(screen, keys, [this] { CheckBreak(flag, keys); }) {
    screen.ClearScreen();
  }
  std::string Row(int row) { return RowText(screen.Grid(), row); }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(screen.CursorRow(), row);
    EXPECT_EQ(screen.CursorColumn(), column);
  }

  // The order matters: the keys take the flag, the screen takes the display, and the input takes
  // the screen and the keys.
  testing::ManualBreakFlag flag;
  testing::ScriptedKeys keys{flag};
  testing::CountingDisplay display;
  TextScreen screen;
  LineInput input;
};

TEST_F(LineEditorTest, TypingStartsRightAfterThePromptAndEndsWithALineEnd) {
  screen.Locate(10, 6);
  keys.Type("100000\r");
  EXPECT_EQ(input.InputNumber("Gross fees           ", kPlain), 100000);
  EXPECT_EQ(Row(10), Padded("Gross fees           100000", 6));
  ExpectCursor(11, 1);
}

TEST_F(LineEditorTest, QuestionMarkFollowsThePromptUnlessAskedNotTo) {
  screen.Locate(24, 1);
  keys.Type("y\r");
  EXPECT_EQ(input.InputText("Do you want a print ? (Y/N) ",
                            InputOptions{.no_question_mark = false, .no_line_end = false}),
            "y");
  // Enter on row 24 scrolled the window, so the prompt is now one row higher.
  EXPECT_EQ(Row(23), Padded("Do you want a print ? (Y/N) ? y"));
  screen.Locate(3, 1);
  keys.Type("\r");
  input.InputNumber("Press RETURN ", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(Row(3), Padded("Press RETURN "));
  ExpectCursor(3, 14);  // no line end
}

TEST_F(LineEditorTest, BackspaceAndLeftArrowRemoveTheLastCharacter) {
  screen.Locate(5, 1);
  // The line goes 12, 1, 13, 1, 14.
  keys.Type("12\b3").Press(kLeft).Type("4\r");
  input.BeginInput("> ", kPlain);
  EXPECT_EQ(input.Line().characters, "14");
  EXPECT_EQ(Row(5), Padded("> 14"));
}

TEST_F(LineEditorTest, EditingKeysOnAnEmptyLineDoNothing) {
  screen.Locate(5, 1);
  keys.Type("\b\x1b").Press(kLeft).Type("\r");
  input.BeginInput("> ", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(input.Line().characters, "");
  EXPECT_EQ(Row(5), Padded("> "));
  ExpectCursor(5, 3);
}

TEST_F(LineEditorTest, EscapeErasesTheWholeLine) {
  screen.Locate(5, 1);
  keys.Type("abc\x1b");
  keys.on_wait = [this](int wait) {
    // The fifth wait follows a, b, c and Escape, and the 7 is yet to be handled.
    if (wait == 5) {
      EXPECT_EQ(Row(5), Padded("> "));
      ExpectCursor(5, 3);
    }
  };
  keys.Type("7\r");
  EXPECT_EQ(input.InputNumber("> ", kPlain), 7);
  EXPECT_EQ(Row(5), Padded("> 7"));
}

TEST_F(LineEditorTest, TheLineHoldsAtMost255Characters) {
  screen.Locate(1, 1);
  // The 256th x is refused, so the backspace takes the 255th and leaves 254. 255 = 3 * 80 + 15
  // puts 15 on row 4, of which 14 remain.
  keys.Type(std::string(256, 'x') + "\b\r");
  input.BeginInput("", kPlain);
  EXPECT_EQ(input.Line().characters, std::string(254, 'x'));
  EXPECT_EQ(Row(4), Padded(std::string(14, 'x')));  // 255 echoed, the last one erased
}

TEST_F(LineEditorTest, BackspaceFollowsAWrappedLineBackAcrossTheWrap) {
  screen.Locate(7, 76);
  keys.Type("abcdef");
  // From column 76, e fills column 80 and f opens row 8. The first backspace erases f at 8,1, the
  // second erases e at 7,80.
  keys.on_wait = [this](int wait) {
    if (wait == 7) ExpectCursor(8, 2);
    if (wait == 8) ExpectCursor(8, 1);
    if (wait == 9) {
      ExpectCursor(7, 80);
      EXPECT_EQ(Row(7).substr(75), "abcd ");
    }
  };
  keys.Type("\b\b\r");
  input.BeginInput("", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(input.Line().characters, "abcd");
}

TEST_F(LineEditorTest, AFullBottomRowOwesTheScrollToTheNextKey) {
  screen.Locate(24, 71);
  keys.Type(std::string(10, 'x'));
  keys.on_wait = [this](int wait) {
    // Ten characters fill columns 71 to 80. Column 0 marks the owed scroll, which happens only
    // when the y is handled.
    if (wait == 11) {
      ExpectCursor(24, 0);
      EXPECT_EQ(display.scrolls, 0);
    }
  };
  keys.Type("y\r");
  input.BeginInput("", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Row(23).substr(70), std::string(10, 'x'));
  EXPECT_EQ(Row(24), Padded("y"));
}

TEST_F(LineEditorTest, BackspaceAfterAFullBottomRowScrollsAndErasesOnTheRowAbove) {
  screen.Locate(24, 71);
  keys.Type(std::string(10, 'x') + "\b\r");
  input.BeginInput("", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(display.scrolls, 1);
  // The scroll is done first, which moves the ten characters to row 23, and then the tenth is
  // erased at column 80.
  EXPECT_EQ(Row(23).substr(70), std::string(9, 'x') + " ");
  ExpectCursor(23, 80);
}

TEST_F(LineEditorTest, ControlCodesActOnTheScreenButStayInTheLine) {
  screen.Locate(3, 1);
  keys.Type("a\tb\x03\r");
  input.BeginInput("", kPlain);
  EXPECT_EQ(input.Line().characters, "a\tb\x03");
  // The tab moves on to column 9, so seven blanks follow the a.
  EXPECT_EQ(Row(3), Padded("a       b\x03"));

  screen.Locate(4, 1);
  // The literal is split because "\x0c2" would be read as one hexadecimal escape. The form feed
  // also takes a place in the line, so the two backspaces remove the 2 and then it.
  keys.Type(
      "1\x0c"
      "2\b\b\r");
  input.BeginInput("", InputOptions{.no_question_mark = true, .no_line_end = true});
  EXPECT_EQ(input.Line().characters, "1");
  EXPECT_EQ(Row(4), Padded(""));  // Ctrl-L cleared the screen
  EXPECT_EQ(Row(1), Padded(""));  // "2" written at 1,1 and erased; the Ctrl-L's cell erased
}

TEST_F(LineEditorTest, KeysWithoutACharacterAddCodeZeroShownBlank) {
  screen.Locate(6, 1);
  keys.Type("1").Press(kRight).Press(Key{0, scan::kF1}).Type("2\r");
  input.BeginInput("", kPlain);
  // The length is given because the text holds zero bytes, which would otherwise end it, and the
  // split keeps "\0" and "2" from becoming one octal escape.
  EXPECT_EQ(input.Line().characters, std::string("1\0\0"
                                                 "2",
                                                 4));
  EXPECT_EQ(screen.Grid().At(6, 2).code, 0);
  EXPECT_EQ(Row(6), std::string("1\0\0"
                                "2",
                                4) +
                        std::string(76, ' '));
}

TEST_F(LineEditorTest, KeysTypedAheadAnswerTheNextPrompts) {
  // Each prompt takes one Enter, and an empty line reads as 0.
  keys.Type("\r\r");
  screen.Locate(1, 1);
  EXPECT_EQ(input.InputNumber("Press RETURN ", kPlain), 0);
  EXPECT_EQ(input.InputNumber("Press RETURN ", kPlain), 0);
  EXPECT_EQ(keys.Left(), 0u);
  EXPECT_EQ(Row(2), Padded("Press RETURN "));
  ExpectCursor(3, 1);
}

TEST_F(LineEditorTest, TheCursorShowsOnlyWhileALineIsTyped) {
  bool seen_visible = false;
  // The hook runs during the wait, the only time the cursor is expected to show.
  keys.on_wait = [&](int) { seen_visible = screen.CursorVisible(); };
  keys.Type("\r");
  input.BeginInput("", kPlain);
  EXPECT_TRUE(seen_visible);
  EXPECT_FALSE(screen.CursorVisible());
}

TEST_F(LineEditorTest, BreakWhileTypingEndsAtOnceWithoutALineEnd) {
  screen.Locate(21, 1);
  keys.Type("12").Press(kBreakKey).Type("3\r");
  EXPECT_THROW(input.InputNumber("Press RETURN ", kPlain), ProgramEndRequested);
  EXPECT_EQ(Row(21), Padded("Press RETURN 12"));
  ExpectCursor(21, 16);
  // The 3 and the Enter typed after the break are thrown away, so they cannot answer a later
  // prompt.
  EXPECT_EQ(keys.discarded, 2u);
}

}  // namespace
}  // namespace indemnity
