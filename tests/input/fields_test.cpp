// SPDX-License-Identifier: MIT
#include "input/fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "bits.h"
#include "errors/error_numbers.h"
#include "numeric/numeric_faults.h"
#include "numeric/parse_number.h"

namespace indemnity {
namespace {

// Table tests for what a typed line means to the program: number fields stored into singles, text
// fields, upper-casing and comparison. Each field reader takes its value at the line's
// parse_position and moves that position on, so repeated calls on one InputLine walk through its
// fields. Number cases also pass through NumericFaults, where overflow shows up as a pending
// error.
constexpr int kNoError = 0;

struct NumberCase {
  std::string line;
  float stored;
  // Left out for lines that raise nothing, including bad numbers, which quietly give 0.
  int error = kNoError;
};

// A typed line through NextNumberField and the store into a single, as an input statement.
TEST(NumberField, TypedLinesGiveTheseStoredSingles) {
  // A comma, a blank or a stray character ends the number, so "250,000" gives 250. An exponent
  // without digits spoils it all: "12E" is 0, not 12. Eighteen digits are accepted and nineteen
  // give 0, with zeros counted too, as the long "0.00...1" shows. Values after & are 16-bit two's
  // complement, so &HFFFF is -1 and &H10000 does not fit. The text with a NUL is split into two
  // literals because "\034" would be a single octal escape.
  const NumberCase cases[] = {
      {"abc", 0},
      {"12,5", 12},
      {"250,000", 250},
      {"250 000", 250},
      {"250000 pounds", 250000},
      {"", 0},
      {"    ", 0},
      {"\t\n 7", 7},
      {"  +250000", 250000},
      {"- 5", 0},
      {"--5", 0},
      {"-5", -5},
      {"2.5E5", 250000},
      {"2.5e5", 250000},
      {"2.5D5", 250000},
      {"2.5d+5", 250000},
      {"12E", 0},
      {"12E+", 0},
      {"1E39", 0, kOverflowError},
      {"-1E39", 0, kOverflowError},
      {"3.40282357E38", 0, kOverflowError},            // just above 2^128 - 2^103
      {"3.4028235677E38", FLT_MAX},                    // just below: rounds to the largest single
      {"340282356779733661637539395458142568448", 0},  // 39 digits: bad, so zero
      {"3.4028235E38", 3.4028235e38f},
      {"1E307", 0},
      {"1E325", 0},
      {"1E-50", 0},
      {"1E-306", 0},
      {"1E-307", 0},
      {"123456789012345678", static_cast<float>(123456789012345678.0L)},
      {"1234567890123456789", 0},
      {"0.0000000000000000001", 0},
      {"000000000000000001", 1},
      {"1.2.3", 1.2f},
      {"5.", 5},
      {".5", 0.5f},
      {"+.5", 0.5f},
      {".", 0},
      {"+", 0},
      {"0.1", 0.1f},
      {"52.3", 52.3f},
      {"1e-2", 0.01f},
      {"&H10", 16},
      {"&h1f", 31},
      {"&10", 8},
      {"&O17", 15},
      {"&Q17", 15},
      {"&B101", 5},
      {"&B102", 2},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 0},
      {"&8", 0},
      {"&H", 0},
      {"&", 0},
      {std::string("12\0"
                   "34",
                   5),
       12},
      {" 7 , 8", 7},
  };
  for (const auto& c : cases) {
    InputLine line{c.line, 0};
    // A fresh object for each case keeps one line's overflow from showing in the next.
    NumericFaults n;
    const float stored = n.Store(NextNumberField(line)).Value();
    EXPECT_EQ(n.Pending(), c.error) << "'" << c.line << "'";
    if (c.error == kNoError) {
      // Comparing bits tells 0 from -0 and allows no rounding difference. After an overflow the
      // stored value is not compared.
      EXPECT_EQ(testing::Bits(stored), testing::Bits(c.stored))
          << "'" << c.line << "' gave " << stored;
    }
  }
}

TEST(NumberField, MovesPastTheFieldItsBlanksAndOneComma) {
  InputLine line{" 12 , 34,x", 0};
  EXPECT_EQ(NextNumberField(line), 12);
  // The digits are at 1 and 2, then come a blank, the comma at 4 and another blank, so the next
  // field starts at 6.
  EXPECT_EQ(line.parse_position, 6u);
  EXPECT_EQ(NextNumberField(line), 34);
  EXPECT_EQ(line.parse_position, 9u);
  EXPECT_EQ(NextNumberField(line), 0);
}

TEST(TextField, PrintQuestionAnswers) {
  // Leading blanks are dropped but trailing ones count, so "y " is not a yes. Quotes are removed,
  // a missing closing quote is accepted, and what follows a closing quote is ignored. In ",y" the
  // first field is empty.
  const std::pair<std::string, bool> answers[] = {
      {"y", true},   {"Y", true},       {"  y", true},     {"\"y\"", true}, {"y,no", true},
      {"\"y", true}, {"\"y\" x", true}, {"yes", false},    {"y ", false},   {"N", false},
      {"", false},   {"  ", false},     {"\"y \"", false}, {"\xff", false}, {",y", false},
  };
  for (const auto& [typed, prints] : answers) {
    InputLine line{typed, 0};
    const std::string answer = UpperCase(NextTextField(line));
    EXPECT_EQ(CompareText(answer, "Y") == 0, prints) << "'" << typed << "'";
  }
}

TEST(TextField, TakesQuotedAndCommaSeparatedFieldsExactly) {
  InputLine line{std::string("\"a,b\" , c d ,\0x\"", 16), 0};
  EXPECT_EQ(NextTextField(line), "a,b");
  EXPECT_EQ(NextTextField(line), "c d ");
  // A quote inside a field is an ordinary character, and a NUL does not end the text.
  EXPECT_EQ(NextTextField(line), std::string("\0x\"", 3));
  EXPECT_EQ(NextTextField(line), "");
}

TEST(UpperCase, MapsSmallLettersOfTheCodePage) {
  EXPECT_EQ(UpperCase("az{`AZ09"), "AZ{`AZ09");
  EXPECT_EQ(UpperCase("\x84\x94\x81\x82\xa4\x86\x87"), "\x8e\x99\x9a\x90\xa5\x8f\x80");
  EXPECT_EQ(UpperCase("\x8e\x91\xa0\xe1"), "\x8e\x91\xa0\xe1");  // no mapping for these
  EXPECT_EQ(UpperCase(std::string("\0", 1)), std::string("\0", 1));
}

TEST(CompareText, ComparesUnsignedBytesThenLengths) {
  EXPECT_LT(CompareText("a", "b"), 0);
  EXPECT_GT(CompareText("b", "a"), 0);
  EXPECT_EQ(CompareText("Y", "Y"), 0);
  EXPECT_LT(CompareText("Y", "Y "), 0);
  EXPECT_GT(CompareText("Y ", "Y"), 0);
  // 0x80 is 128 and 'a' is 97; compared as signed characters the order would be reversed.
  EXPECT_GT(CompareText("\x80", "a"), 0);
  EXPECT_LT(CompareText("", "Y"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
}

}  // namespace
}  // namespace indemnity
