// Free format and pictures with arbitrary values and pictures.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/numeric.h"
#include "input/parse_number.h"
#include "require.h"
#include "screen/format_free.h"
#include "screen/format_picture.h"

using namespace indemnity;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetNumericSettings();
  if (size < sizeof(float) + 10) return 0;
  float single;
  std::memcpy(&single, data, sizeof single);
  long double extended = 0;
  std::memcpy(&extended, data + sizeof single, 10);
  const std::string picture(reinterpret_cast<const char*>(data) + 14, size - 14);

  // A finite single's free format reads back as the same single.
  if (const auto text = FormatFree(single)) {
    Require(std::isfinite(single));
    Require(text->size() <= 25 && text->back() == ' ');
    if (std::fabs(single) >= 1.17549435e-38f || single == 0) {
      const ParsedNumber back = ParseNumber(*text, (*text)[0] == ' ' ? 1 : 0);
      Require(back.good);
      Require(static_cast<float>(back.value) == single);
    }
  } else {
    Require(!std::isfinite(single));
  }
  if (std::isfinite(extended)) Require(FormatFree(extended)->size() <= 26);

  PictureFormatter formatter(picture);
  for (const long double value : {static_cast<long double>(single), extended}) {
    const PictureResult result = formatter.Next(value);
    Require(result.error == 0 || result.error == kTypeMismatchError ||
            result.error == kIllegalFunctionCallError);
    if (result.error == 0) Require(result.text.size() <= picture.size() + 32);
  }
  return 0;
}
