// SPDX-License-Identifier: MIT
// The report as the print service's plain-text document.
#pragma once

#include <cstdint>
#include <string>

namespace indemnity {

// The print service's text document for the port's code page 437 bytes: each byte becomes its
// glyph in UTF-8, but carriage return, line feed and form feed stay the line and page controls
// they are. Line ends that follow a form feed are held back until something else follows them,
// so the report's closing line end makes no blank sheet.
class TextDocument {
 public:
  // What goes to the document for `byte`, in order: held line ends first.
  std::string Take(std::uint8_t byte);
  // Line ends held back after the last form feed, dropped at the end of the document.
  const std::string& Held() const { return held_; }

 private:
  bool after_form_feed_ = false;
  std::string held_;
};

}  // namespace indemnity
