// SPDX-License-Identifier: MIT
#include "web/report_pages.h"

#include "screen/control_codes.h"

namespace indemnity::web {

// Passes each printer byte through the text document and sorts the text that comes out into pages,
// opening a page only when something prints on it.
void ReportPages::Add(std::uint8_t byte) {
  for (const char text : document_.Take(byte)) Take(text);
}

void ReportPages::Take(char byte) {
  using namespace control;
  switch (static_cast<std::uint8_t>(byte)) {
    case kCarriageReturn:
      return;
    case kLineFeed:
      if (page_open_)
        pages_.back() += '\n';
      else
        ++line_ends_owed_;
      return;
    case kFormFeed:
      // A line left unfinished ends with its page.
      if (page_open_ && !pages_.back().empty() && pages_.back().back() != '\n')
        pages_.back() += '\n';
      page_open_ = false;
      line_ends_owed_ = 0;
      return;
    default:
      if (!page_open_) {
        // After a form feed, one line end and then cd, one line end is owed: the page opens as
        // "\n" and grows to "\ncd".
        pages_.emplace_back(static_cast<std::size_t>(line_ends_owed_), '\n');
        page_open_ = true;
        line_ends_owed_ = 0;
      }
      pages_.back() += byte;
  }
}

}  // namespace indemnity::web
