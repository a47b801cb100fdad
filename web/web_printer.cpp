// SPDX-License-Identifier: MIT
#include "web/web_printer.h"

namespace indemnity::web {

PortStatus WebPrinterPort::Send(std::uint8_t byte) {
  sent_ = true;
  const auto& pages = pages_.Pages();
  const std::size_t before = pages.empty() ? 0 : pages.back().size();
  const std::size_t count = pages.size();
  pages_.Add(byte);
  // Only a byte that put something on a page changes the view.
  if (!pages.empty() && (pages.size() != count || pages.back().size() != before))
    view_.ShowPage(static_cast<int>(pages.size() - 1), pages.back());
  return {};
}

PortStatus WebPrinterPort::Finish() {
  if (sent_) view_.Finished(pages_.PageEnded());
  return {};
}

}  // namespace indemnity::web
