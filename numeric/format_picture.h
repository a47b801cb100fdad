// SPDX-License-Identifier: MIT
// Rendering numbers through a picture such as "######.##".
#pragma once

#include <string>
#include <string_view>

#include "errors/error_numbers.h"
#include "numeric/extended.h"

namespace indemnity {

struct PictureResult {
  std::string text;
  int error = 0;  // a run-time error number, 0 when the picture worked
};

// Keeps a picture and the place where the next number's field begins.
class PictureFormatter {
 public:
  explicit PictureFormatter(std::string_view picture);
  // The next field of the picture with `value` in it, and the literals around it.
  PictureResult Next(Extended value);

 private:
  bool FieldStartsAt(std::size_t index) const;
  bool CopyLiterals(std::string& out, bool before_field);
  std::string picture_;
  std::size_t position_ = 0;
  bool too_long_ = false;
};

// A new picture with one value: the first field, from the start of the picture.
PictureResult FormatPicture(std::string_view picture, Extended value);

}  // namespace indemnity
