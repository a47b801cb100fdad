// SPDX-License-Identifier: MIT
// The printer port of the page: the report's bytes become the text of its print view.
#pragma once

#include <string_view>

#include "frame/printer_port.h"
#include "web/report_pages.h"

namespace indemnity::web {

// The page's print view.
class ReportView {
 public:
  virtual ~ReportView() = default;
  // The whole text of page `index` (from 0) as it stands now.
  virtual void ShowPage(int index, std::string_view text) = 0;
  // The run has ended after printing; `complete` when the last page was ended by a form feed.
  virtual void Finished(bool complete) = 0;
};

// Never faults: the page takes every byte.
class WebPrinterPort : public PrinterPort {
 public:
  explicit WebPrinterPort(ReportView& view) : view_(view) {}

  PortStatus Send(std::uint8_t byte) override;
  PortStatus Finish() override;

 private:
  ReportView& view_;
  ReportPages pages_;
  bool sent_ = false;
};

}  // namespace indemnity::web
