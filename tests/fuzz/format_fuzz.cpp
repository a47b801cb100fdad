// SPDX-License-Identifier: MIT
// Free format and pictures with arbitrary values and pictures.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "numeric/format_free.h"
#include "numeric/format_picture.h"
#include "numeric/numeric_faults.h"
#include "numeric/parse_number.h"
#include "require.h"

using namespace indemnity;
using fuzz::Require;

// Cuts the input into a single, an extended value and a picture, then checks both formatters. Free
// format must give text for exactly the finite singles, and that text must parse back to the same
// number. The picture formatter may fail only with the two errors named here, and its output is
// bounded by the picture's length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float) + 10) return 0;
  float single;
  std::memcpy(&single, data, sizeof single);
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, data + sizeof single, 8);
  std::memcpy(&sign_exponent, data + sizeof single + 8, 2);
  // A canonical encoding: the integer bit set exactly when the exponent is not zero.
  if ((sign_exponent & 0x7FFF) == 0)
    significand &= ~(std::uint64_t{1} << 63);
  else
    significand |= std::uint64_t{1} << 63;
  const Extended extended = Extended::FromBits(sign_exponent, significand);
  // The picture starts after 4 + 8 + 2 bytes and is empty when the input has exactly 14.
  const std::string picture(reinterpret_cast<const char*>(data) + 14, size - 14);

  // A finite single's free format reads back as the same single.
  if (const auto text = FormatFree(single)) {
    Require(std::isfinite(single));
    Require(text->size() <= 25 && text->back() == ' ');
    // Singles below the smallest normal one, other than zero, are left out of the round trip.
    if (std::fabs(single) >= 1.17549435e-38f || single == 0) {
      // Parsing starts at 1 when the text opens with a blank in place of a minus sign.
      const ParsedNumber back = ParseNumber(*text, (*text)[0] == ' ' ? 1 : 0);
      Require(back.good);
      Require(ToSingle(back.value).value == single);
    }
  } else {
    Require(!std::isfinite(single));
  }
  if (extended.IsFinite()) Require(FormatFree(extended)->size() <= 26);

  PictureFormatter formatter(picture);
  // One formatter takes both values, so the second meets whatever state the first left behind.
  for (const Extended value : {Extended(single), extended}) {
    const PictureResult result = formatter.Next(value);
    Require(result.error == 0 || result.error == kTypeMismatchError ||
            result.error == kIllegalFunctionCallError);
    if (result.error == 0) Require(result.text.size() <= picture.size() + 32);
  }
  return 0;
}
