// SPDX-License-Identifier: MIT
#include "numeric/format_free.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/format_picture.h"

namespace indemnity {
namespace {

// Checks the text that FormatFree and the pictures make of extended values, and the digits and
// exponent from ToDecimal. Whole strings are compared, so the leading blank or minus and the
// trailing blank of the free format count. FormatFree reports failure by returning no value,
// FormatPicture by a nonzero error code. A number too wide for its picture field is no error: it
// appears as % followed by its free format.
struct FreeCase {
  Extended value;
  const char* text;
};

// Single-precision values as the calculator stores them.
TEST(FormatFree, WritesSinglesAsTheirExactBinaryValueTo16Digits) {
  // Singles widen exactly, so digits beyond single precision show: 123456789 is stored as
  // 123456792. The 16 digits of 0.1f fit in 16 places and stay plain, while those of 0.05f would
  // need 17 and take an exponent. 1e16f has 17 integer digits and takes one too.
  const FreeCase cases[] = {
      {3.0f, " 3 "},
      {-2.0f, "-2 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {2.5f, " 2.5 "},
      {1234.5f, " 1234.5 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 12345678 "},
      {123456789.0f, " 123456792 "},
      {0.1f, " .1000000014901161 "},
      {2.3f, " 2.299999952316284 "},
      {-12.345f, "-12.34500026702881 "},
      {0.05f, " 5.000000074505806E-002 "},
      {0.001f, " 1.000000047497451E-003 "},
      {1e16f, " 1.000000027256422E+016 "},
      {1e20f, " 1.000000020040877E+020 "},
      {4503599627370496.0f, " 4503599627370496 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFree(c.value).value(), c.text) << c.text;
  }
}

TEST(FormatFree, FailsForValuesThatAreNotFinite) {
  EXPECT_FALSE(FormatFree(Extended::Infinity()).has_value());
  EXPECT_FALSE(FormatFree(Extended::Infinity(true)).has_value());
  EXPECT_FALSE(FormatFree(Divide(0, 0).value).has_value());
}

TEST(FormatFree, WritesTheExtendedValuesTheCalculatorShows) {
  EXPECT_EQ(FormatFree(9.0f).value(), " 9 ");
  EXPECT_EQ(FormatFree(117.0f).value(), " 117 ");
  // 0.1 x 4310.6669921875, unrounded.
  EXPECT_EQ(FormatFree(Multiply(0.1, 4310.6669921875f).value).value(), " 431.06669921875 ");
  // The smallest denormal is written as zero, although the smallest normal value still shows its
  // digits.
  EXPECT_EQ(FormatFree(Extended::FromBits(0, 1)).value(), " 0 ");
}

TEST(FormatFree, WritesTheExtremesOfTheExtendedRange) {
  EXPECT_EQ(FormatFree(Extended::Largest()).value().substr(0, 8), " 1.18973");
  // Sign place, first digit, point and 15 more digits make 18 characters, so the exponent starts
  // at index 18 only when all 16 digits are written.
  EXPECT_EQ(FormatFree(Extended::Largest()).value().substr(18), "E+4932 ");
  EXPECT_EQ(FormatFree(Extended::SmallestNormal()).value().substr(0, 8), " 3.36210");
  EXPECT_EQ(FormatFree(Extended::SmallestNormal().Negated()).value().substr(18), "E-4932 ");
}

// The value is digits x 10^exponent, with the sign held apart. Trailing zeros of a whole number
// stay in the digits, so 4950 has exponent 0.
TEST(ToDecimal, GivesSixteenDigitsOrSeventeenForAPowerOfTen) {
  const auto tenth = ToDecimal(0.1f).value();
  EXPECT_EQ(tenth.digits, "1000000014901161");
  EXPECT_EQ(tenth.exponent, -16);
  EXPECT_FALSE(tenth.negative);
  const auto whole = ToDecimal(-4950.0f).value();
  EXPECT_EQ(whole.digits, "4950");
  EXPECT_EQ(whole.exponent, 0);
  EXPECT_TRUE(whole.negative);
  // This is 1 - 2^-64. Rounding it to 16 digits carries into 10^16, which needs 17 digits while
  // the exponent stays -16.
  const Extended just_below_one = Extended::FromBits(0x3FFE, ~std::uint64_t{0});
  const auto near_one = ToDecimal(just_below_one).value();
  EXPECT_EQ(near_one.digits, "10000000000000000");
  EXPECT_EQ(near_one.exponent, -16);
  EXPECT_EQ(FormatFree(just_below_one).value(), " 1 ");
}

struct PictureCase {
  Extended value;
  const char* text;
};

TEST(FormatPicture, AmountPictureRoundsTheFreeFormatHalfUp) {
  const double d_2675 = 2.675, d_0995 = 0.995, d_0005 = 0.005, d_99999_995 = 99999.995;
  const double d_999999_994 = 999999.994, d_999999_995 = 999999.995;
  // Rounding starts from the 16-digit decimal, not the binary value: the double 2.675 lies just
  // under 2.675 but reads 2.675000000000000 and gives 2.68, while the single reads 2.67499... and
  // gives 2.67. The field has nine characters, minus included, so 999999.995 fails to fit once
  // rounded to 1000000.00, and its unrounded free format follows the %.
  const PictureCase cases[] = {
      {1234.5f, "  1234.50"},
      {3.0f, "     3.00"},
      {0.0f, "     0.00"},
      {-2.0f, "    -2.00"},
      {0.5f, "     0.50"},
      {0.1f, "     0.10"},
      {0.125f, "     0.13"},
      {2.675f, "     2.67"},
      {d_2675, "     2.68"},
      {d_0995, "     1.00"},
      {0.005f, "     0.00"},
      {d_0005, "     0.01"},
      {-0.001f, "    -0.00"},
      {-1e-30, "    -0.00"},
      {-1e-37, "     0.00"},
      {-12.345f, "   -12.35"},
      {d_99999_995, "100000.00"},
      {-d_99999_995, "%-99999.995 "},
      {123456.78f, "123456.78"},
      {-99999.99f, "-99999.99"},
      {d_999999_994, "999999.99"},
      {d_999999_995, "%999999.995 "},
      {999999.995f, "%1000000 "},
      {1234567.0f, "%1234567 "},
      {-123456.78f, "%-123456.78125 "},
      {1e16f, "%1.000000027256422E+016 "},
      {4310.6669921875f, "  4310.67"},
      {Multiply(0.1, 4310.6669921875f).value, "   431.07"},
      {Multiply(0.1, 4950.0f).value, "   495.00"},
  };
  for (const auto& c : cases) {
    const PictureResult result = FormatPicture("######.##", c.value);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.text, c.text) << c.text;
  }
}

TEST(FormatPicture, CopiesLiteralsAndEscapesAroundTheField) {
  EXPECT_EQ(FormatPicture("Total ###.# pounds", 12.25f).text, "Total  12.3 pounds");
  // An underscore makes the next character literal: the pairs give _, # and !, and only the final
  // ## is a field.
  EXPECT_EQ(FormatPicture("___#_! ##", 7.0f).text, "_#!  7");
  EXPECT_EQ(FormatPicture("__#", 7.0f).text, "_7");
  EXPECT_EQ(FormatPicture("###", 0.4f).text, "  0");
  EXPECT_EQ(FormatPicture(".##", 0.5f).text, ".50");     // no integer place: no leading zero
  EXPECT_EQ(FormatPicture("##", 99.5f).text, "%99.5 ");  // rounds up to three digits
  // A picture writes infinity as zero, without the failure that FormatFree reports.
  EXPECT_EQ(FormatPicture("#.##", Extended::Infinity()).text, "0.00");
}

TEST(FormatPicture, UsesSeveralFieldsInTurnAndStartsAgainAfterTheLast) {
  // The formatter keeps its place between calls. Each call writes through the literals after its
  // field and stops before the next field, so " B" belongs to the first result and the third
  // begins again at "A".
  PictureFormatter picture("A## B#.#;");
  EXPECT_EQ(picture.Next(1.0f).text, "A 1 B");
  EXPECT_EQ(picture.Next(2.25f).text, "2.3;");
  EXPECT_EQ(picture.Next(30.0f).text, "A30 B");
}

TEST(FormatPicture, ReportsTextFieldsLongPicturesAndPicturesWithoutAField) {
  // A text field met first is a type mismatch for a number, even when a number field follows it.
  EXPECT_EQ(FormatPicture("ab!##", 1.0f).error, kTypeMismatchError);
  EXPECT_EQ(FormatPicture("&", 1.0f).error, kTypeMismatchError);
  EXPECT_EQ(FormatPicture("\\ \\##", 1.0f).error, kTypeMismatchError);
  EXPECT_EQ(FormatPicture(std::string(255, '#'), 1.0f).error, 0);
  EXPECT_EQ(FormatPicture(std::string(256, '#'), 1.0f).error, kIllegalFunctionCallError);
  EXPECT_EQ(FormatPicture("no field", 1.0f).error, kIllegalFunctionCallError);
}

}  // namespace
}  // namespace indemnity
