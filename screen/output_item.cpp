// SPDX-License-Identifier: MIT
#include "screen/output_item.h"

#include <utility>

#include "errors/error_numbers.h"
#include "numeric/format_free.h"

namespace indemnity {

// Formats a value as free-format text; where there is none, the result is empty text with
// kOverflowError.
PictureResult FreeNumberItem(Extended value) {
  auto text = FormatFree(value);
  if (!text) return {"", kOverflowError};
  return {std::move(*text), 0};
}

}  // namespace indemnity
