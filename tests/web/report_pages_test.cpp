// SPDX-License-Identifier: MIT
// The printer's bytes as the print view's pages, and the port that fills the view.
#include "web/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/web_printer.h"

namespace indemnity::web {
namespace {

ReportPages Fed(const std::string& bytes) {
  ReportPages pages;
  for (const char c : bytes) pages.Add(static_cast<std::uint8_t>(c));
  return pages;
}

struct Case {
  std::string bytes;
  std::vector<std::string> pages;
  bool ended;
};

TEST(ReportPages, LinesPagesAndGlyphs) {
  const Case cases[] = {
      {"", {}, false},
      {"\r\n\r\n", {}, false},  // line ends alone print nothing
      {"ab\r\ncd\r\n", {"ab\ncd\n"}, false},
      {"ab\r\n\r\n\r\ncd\r\n", {"ab\n\n\ncd\n"}, false},
      // The report's end: the form feed and its line end use no second sheet.
      {"ab\r\n\x0c\r\n", {"ab\n"}, true},
      {"ab\x0c", {"ab\n"}, true},
      // Printing after a form feed starts a page, keeping the line ends before it.
      {"ab\r\n\x0c\r\ncd", {"ab\n", "\ncd"}, false},
      // Line ends between two form feeds: no page of their own, none carried to the next.
      {"ab\x0c\r\n\x0c\r\ncd", {"ab\n", "\ncd"}, false},
      {"\x9c 4950.00\r\n", {"\xc2\xa3 4950.00\n"}, false},
      {std::string("\x01\x00|", 3), {"\xe2\x98\xba |"}, false},
  };
  for (const Case& c : cases) {
    const ReportPages pages = Fed(c.bytes);
    EXPECT_EQ(pages.Pages(), c.pages) << c.bytes;
    EXPECT_EQ(pages.PageEnded(), c.ended) << c.bytes;
  }
}

class RecordingView : public ReportView {
 public:
  void ShowPage(int index, std::string_view text) override {
    shown.emplace_back(std::to_string(index) + ":" + std::string(text));
  }
  void Finished(bool complete) override { finished.push_back(complete); }
  std::vector<std::string> shown;
  std::vector<bool> finished;
};

TEST(WebPrinterPort, NeverFaultsAndShowsEachPrintedByte) {
  RecordingView view;
  WebPrinterPort port(view);
  for (const char c : std::string("ab\r\n\x0c\r\n")) {
    const PortStatus status = port.Send(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(status.out_of_paper || status.io_error || status.time_out);
  }
  EXPECT_EQ(view.shown, (std::vector<std::string>{"0:a", "0:ab", "0:ab\n"}));
  port.Finish();
  EXPECT_EQ(view.finished, std::vector<bool>{true});
}

TEST(WebPrinterPort, AReportCutShortIsNotComplete) {
  RecordingView view;
  WebPrinterPort port(view);
  for (const char c : std::string("ab\r\n")) port.Send(static_cast<std::uint8_t>(c));
  port.Finish();
  EXPECT_EQ(view.finished, std::vector<bool>{false});
}

TEST(WebPrinterPort, NothingPrintedFinishesNothing) {
  RecordingView view;
  WebPrinterPort port(view);
  const PortStatus status = port.Finish();
  EXPECT_FALSE(status.out_of_paper || status.io_error || status.time_out);
  EXPECT_TRUE(view.finished.empty());
}

}  // namespace
}  // namespace indemnity::web
