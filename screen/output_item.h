// SPDX-License-Identifier: MIT
// What the text screen and the printer channel share for their output items (a text, a number
// in free format, a number through a picture): the text of a number item with the error that
// rendering it raises, and the fit rule that places every text or number item on its line.
#pragma once

#include <cstddef>
#include <string_view>

#include "numeric/extended.h"
#include "numeric/format_picture.h"

namespace indemnity {

// A number in free format; overflow when the value has none (infinity, not-a-number).
PictureResult FreeNumberItem(Extended value);
// A number through the first field of `picture`; the picture's own error when it cannot be used.
inline PictureResult PictureItem(std::string_view picture, Extended value) {
  return FormatPicture(picture, value);
}

// The fit rule: a text or number item of `length` characters on a line `width` wide, `used` of
// its columns already written, first ends the line when it would run past the last column; an
// item longer than a whole line never does.
constexpr bool EndsLineFirst(int used, std::size_t length, int width) {
  return length <= static_cast<std::size_t>(width) && used + static_cast<int>(length) > width;
}

}  // namespace indemnity
