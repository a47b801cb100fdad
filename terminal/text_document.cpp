// SPDX-License-Identifier: MIT
#include "terminal/text_document.h"

#include <utility>

#include "screen/code_page.h"
#include "screen/control_codes.h"

namespace indemnity {

std::string TextDocument::Take(std::uint8_t byte) {
  using namespace control;
  if (after_form_feed_ && (byte == kCarriageReturn || byte == kLineFeed)) {
    // The flag stays set here, so a whole run of line ends is held, not just the first.
    held_ += static_cast<char>(byte);
    return {};
  }
  std::string out = std::exchange(held_, {});
  // Another form feed releases what was held and starts the holding again.
  after_form_feed_ = byte == kFormFeed;
  if (byte == kCarriageReturn || byte == kLineFeed || byte == kFormFeed)
    out += static_cast<char>(byte);
  else
    AppendGlyph(out, byte);
  return out;
}

}  // namespace indemnity
