// SPDX-License-Identifier: MIT
#include "web/report_pages.h"

#include "screen/code_page.h"
#include "screen/control_codes.h"

namespace indemnity::web {

void ReportPages::Add(std::uint8_t byte) {
  using namespace control;
  switch (byte) {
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
        pages_.emplace_back(static_cast<std::size_t>(line_ends_owed_), '\n');
        page_open_ = true;
        line_ends_owed_ = 0;
      }
      AppendGlyph(pages_.back(), byte);
  }
}

}  // namespace indemnity::web
