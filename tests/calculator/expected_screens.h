// SPDX-License-Identifier: MIT
// The screens of the dialogue as they must read, row by row (code page 437 text).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/calculator_rig.h"

namespace indemnity::testing::screens {

using Screen = std::vector<std::string>;  // rows 1 to 25

// Rows are padded from the start because Put overwrites characters in place and needs them to be
// there.
inline Screen Blank() { return Screen(25, Padded("")); }
inline Screen Of(const CellGrid& grid) {
  Screen rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(RowText(grid, row));
  return rows;
}
// Row and column count from 1, so Put(s, 3, 19, text) starts at index 18 of s[2]. The text must
// fit in the rest of the row: a longer one would lengthen the string and the comparison would
// fail. A column beyond the row's end makes replace throw.
inline void Put(Screen& screen, int row, int column, const std::string& text) {
  screen[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1),
                                                    text.size(), text);
}
inline void ExpectScreen(const Screen& actual, const Screen& expected) {
  // EXPECT lets the loop go on after a difference, so one failure lists all the rows that differ.
  // Both screens must have 25 rows, as those from Blank and Of do.
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i + 1;
}

// The two title lines on an otherwise blank screen.
inline Screen TitleScreen() {
  Screen s = Blank();
  Put(s, 3, 19, "Vantrelle Package 031");
  Put(s, 5, 17, "Annual Professional Indemnity Calculation");
  return s;
}

// The input screen with the figures typed so far; the prompt of the next one follows them.
inline Screen InputScreen(const std::vector<std::string>& typed) {
  static const std::pair<int, const char*> kPrompts[] = {{10, "Gross fees           "},
                                                         {13, "Number of Principals "},
                                                         {15, "Number of full time employees "},
                                                         {17, "Number of part time employees "}};
  Screen s = TitleScreen();
  // The loop goes one past the typed figures to draw the prompt still waiting: with none typed
  // only "Gross fees" appears, with two typed the third prompt stands empty. The limit of 4 stops
  // it when all the figures are there.
  for (std::size_t i = 0; i < 4 && i <= typed.size(); ++i)
    Put(s, kPrompts[i].first, 6, kPrompts[i].second + (i < typed.size() ? typed[i] : ""));
  return s;
}

// The error report's line: "Error", the number, " at pgm-ctr:", the location.
inline std::string ErrorReport(int error, int location) {
  // The two blanks after the error number and the one at the end belong to the report; tests work
  // out the cursor column from its length.
  return "Error " + std::to_string(error) + "  at pgm-ctr: " + std::to_string(location) + " ";
}

// The rows are compared character by character, so spelling and spacing here can change only
// together with the program's own text.
inline Screen ExplanationScreen() {
  Screen s = TitleScreen();
  Put(s, 9, 1, "This is a simple program which will calculate for you the BASIC premium which");
  Put(s, 10, 1, "you will be charged based upon your firm's gross fees as shown in the Gross");
  Put(s, 11, 1, "Fees Certificate you will have to send to LIB in the Spring. The program");
  Put(s, 12, 1, "cannot work out the final premium because that would need the information");
  Put(s, 13, 1, "used by LIB to work out claims loading etc.");
  Put(s, 15, 1, "It will however save you the task of working out the initial premium to be");
  Put(s, 16, 1, "applied to the varous bands of your gross fees, after first dividing them");
  Put(s, 17, 1, "by the number of principals or partners in your firm.");
  Put(s, 21, 1, "Press RETURN ");
  return s;
}

inline Screen AdvertScreen(const AdvertAddress& address = kTestAddress) {
  Screen s = Blank();
  Put(s, 3, 1, "                          ADVERT");
  Put(s, 7, 1, "We are constantly developing small (and not so small) programs to help in");
  Put(s, 8, 1, "a solicitors office and we welcome enquiries and requests to develop ");
  Put(s, 9, 1, "software. We try to fill gaps left by the large software houses on a 'no");
  Put(s, 10, 1, "deliver, no fee basis.'  If you are interested in details of what we can ");
  Put(s, 11, 1, "offer write to us at :");
  Put(s, 15, 1, "Vantrelle,");
  // The five address lines take rows 16 to 20, directly below the name on row 15.
  for (int i = 0; i < 5; ++i) Put(s, 16 + i, 1, address[static_cast<std::size_t>(i)]);
  Put(s, 24, 1, "Press RETURN ");
  return s;
}

// Below the results: the closing note and the print question.
inline void PutClosingNoteAndQuestion(Screen& s) {
  Put(s, 19, 1, "This shows you the basic premium. It does not take account of such");
  Put(s, 20, 1, "things as claims experience loading which will be calculated from");
  Put(s, 21, 1, "information which you probably do not have.");
  // The blank at the end brings the question to 30 characters, so the answer is typed at column
  // 31.
  Put(s, 24, 1, "Do you want a print ? (Y/N) ? ");
}

// Reductions and increases fill the same rows and differ only in their wording and amounts, so one
// layout serves both.
inline Screen QuestionWithBlock(const std::string& per_principal, const std::string& times,
                                const std::string& heading, const std::string& ratio,
                                const std::string& becomes) {
  Screen s = Blank();
  Put(s, 8, 6, per_principal);
  Put(s, 10, 6, times);
  Put(s, 12, 6, heading);
  Put(s, 13, 6, ratio);
  Put(s, 15, 6, becomes);
  PutClosingNoteAndQuestion(s);
  return s;
}

// Example 1 (gross fees 100000, 1 principal, no employees) at the print question.
inline Screen ExampleOneQuestion() {
  // \x9c is the pound sign in code page 437. A hex escape takes in every hex digit that follows,
  // so an amount must not come directly after it; here a blank ends it. With no employees the
  // ratio is below 2:1, and 4950 - 495 = 4455.
  return QuestionWithBlock(
      "Basic premium per Principal = \x9c  4950.00", "Times  1   Principals =       \x9c  4950.00",
      "Reduction of ten percent for", "employee ratio of less than 2:1 - \x9c   495.00",
      "Basic premium therefore becomes - \x9c  4455.00");
}

// The question's screen after `answer` and Enter: one more scroll; row 25 stays.
inline Screen AfterTheAnswer(const Screen& question, const std::string& answer) {
  // Leaving out the first and the last row keeps old rows 2 to 24 as new rows 1 to 23, and two
  // blank rows bring the count back to 25. The question thus moves from row 24 to 23, where it is
  // written again with the answer.
  Screen after(question.begin() + 1, question.end() - 1);
  after.push_back(Padded(""));
  after.push_back(Padded(""));
  Put(after, 23, 1, "Do you want a print ? (Y/N) ? " + answer);
  return after;
}

}  // namespace indemnity::testing::screens
