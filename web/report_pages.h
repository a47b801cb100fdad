// SPDX-License-Identifier: MIT
// The printer's bytes as the pages of a print view: the report's text document (code page 437
// glyphs in UTF-8, terminal/text_document.h) cut into pages at its form feeds, each line ended by
// '\n'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/text_document.h"

namespace indemnity::web {

class ReportPages {
 public:
  // One byte as the printer takes it: line feed ends a line, carriage return only returns the
  // carriage (which the text already does at a line end), form feed ends the page; every
  // other byte prints its glyph.
  void Add(std::uint8_t byte);

  // The pages that have something printed on them, in order.
  const std::vector<std::string>& Pages() const { return pages_; }
  // Whether the last page has been ended by a form feed with nothing printed after it.
  bool PageEnded() const { return !pages_.empty() && !page_open_; }

 private:
  // One byte of the document's text.
  void Take(char byte);

  TextDocument document_;
  std::vector<std::string> pages_;
  bool page_open_ = false;
  // Line ends at the top of a page not yet printed on: they count only if a glyph follows.
  int line_ends_owed_ = 0;
};

}  // namespace indemnity::web
