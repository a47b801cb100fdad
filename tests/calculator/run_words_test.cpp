// SPDX-License-Identifier: MIT
// The words for a figure read from part of its line: when there are some, and how the typed
// line is quoted.
#include "calculator/run_words.h"

#include <gtest/gtest.h>

#include <string>

namespace indemnity {
namespace {

TEST(RunWords, OnlyALineHoldingMoreThanItsNumberIsSaid) {
  struct Case {
    // A std::string, since one case has a zero byte inside, where a plain C string would end.
    std::string typed;
    bool said;
  };
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {"250000", false},
      {"  +250000 ", false},
      {"2.5E5", false},
      {"&HFF", false},
      {"-5", false},
      {".5\t", false},
      {"250,000", true},
      {"12,5", true},
      {"250 000", true},
      {"250000 pounds", true},
      {"abc", true},
      {"- 5", true},
      {"12E", true},
      {"1.2.3", true},
      {"\x9c"
       "1000",
       true},
      {"1000\x9c", true},
      {std::string("12\0"
                   "3",
                   4),
       true},
  };
  // The value passed is 1 throughout, whatever was typed, so the typed line alone must decide.
  // Blanks around a number are accepted, but not inside it or after its sign, and an E needs
  // digits: "2.5E5" passes, "12E" does not.
  for (const Case& c : cases)
    EXPECT_EQ(!FigureReadInPart("the gross fees were", c.typed, 1).empty(), c.said) << c.typed;
}

TEST(RunWords, TheTypedLineIsQuotedPrintably) {
  EXPECT_EQ(QuotedTyped("1,000,000"), "\"1,000,000\"");
  // The literal is split because a hex escape takes in every hex digit that follows, and would
  // swallow the 1000.
  EXPECT_EQ(QuotedTyped("\x9c"
                        "1000"),
            "\"\xc2\xa3"
            "1000\"");  // the pound sign as UTF-8
  // The length is given so that the zero byte does not end the string. In the result, exactly two
  // hex digits belong to each \x, so \x003 is the zero byte followed by the typed 3.
  EXPECT_EQ(QuotedTyped(std::string("12\0"
                                    "3\x7f\x1a",
                                    6)),
            "\"12\\x003\\x7f\\x1a\"");
  EXPECT_EQ(QuotedTyped("say \"no\" \\ 5"), "\"say \\\"no\\\" \\\\ 5\"");
}

TEST(RunWords, TheValueReadIsShownAsOnTheScreenWithoutItsBlanks) {
  EXPECT_EQ(ShownValue(1), "1");
  EXPECT_EQ(ShownValue(-12.5f), "-12.5");
  EXPECT_EQ(ShownValue(0), "0");
  // 230000.02 has no exact single; the nearest is 230000.015625, and it is shown in full.
  EXPECT_EQ(ShownValue(230000.02f), "230000.015625");
  EXPECT_EQ(FigureReadInPart("the number of principals was", "2 partners", 2),
            "the number of principals was read as 2 from \"2 partners\"; type figures as digits "
            "alone, with a point before any pence");
}

}  // namespace
}  // namespace indemnity
