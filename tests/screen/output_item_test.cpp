// SPDX-License-Identifier: MIT
#include "screen/output_item.h"

#include <gtest/gtest.h>

#include "errors/error_numbers.h"

namespace indemnity {
namespace {

TEST(OutputItem, TheFitRuleEndsTheLineOnlyForAnItemThatWouldRunPastItAndFitsALine) {
  struct Case {
    int used;
    std::size_t length;
    bool ends_line;
  };
  const Case cases[] = {
      {.used = 75, .length = 5, .ends_line = false},  // up to the last column
      {.used = 75, .length = 6, .ends_line = true},   {.used = 0, .length = 80, .ends_line = false},
      {.used = 1, .length = 80, .ends_line = true},    // a whole line's item on a line begun
      {.used = 1, .length = 81, .ends_line = false},   // longer than a line: never
      {.used = 80, .length = 0, .ends_line = false},   // nothing to place
      {.used = -1, .length = 80, .ends_line = false},  // the screen's column 0: a scroll owed
  };
  for (const Case& c : cases)
    EXPECT_EQ(EndsLineFirst(c.used, c.length, 80), c.ends_line) << c.used << " " << c.length;
}

TEST(OutputItem, NumbersInFreeFormatAndThroughAPicture) {
  EXPECT_EQ(FreeNumberItem(Extended(-0.5)).text, "-.5 ");
  EXPECT_EQ(FreeNumberItem(Extended(-0.5)).error, 0);
  EXPECT_EQ(FreeNumberItem(Extended::Infinity()).error, kOverflowError);
  EXPECT_EQ(PictureItem("######.##", Extended(4950)).text, "  4950.00");
  EXPECT_EQ(PictureItem("abc", Extended(1)).error, kIllegalFunctionCallError);  // no field
}

}  // namespace
}  // namespace indemnity
