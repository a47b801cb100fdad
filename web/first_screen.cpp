// SPDX-License-Identifier: MIT
// Writes, as JSON on standard output, the screen a run of the page shows when it first waits
// for a key: each row's colour runs and the cursor. The page's HTML carries it, so that the
// first screen is there before the program has loaded. Built natively, with the page's
// settings.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "calculator/run.h"
#include "web/web_display.h"
#include "web/web_printer.h"

namespace indemnity::web {
namespace {

class RecordedScreen : public ScreenPage {
 public:
  RecordedScreen() : rows_(kRows, {ColourRun{7, std::string(kColumns, ' ')}}) {}
  void ShowRow(int row, const std::vector<ColourRun>& runs) override {
    rows_[static_cast<std::size_t>(row - 1)] = runs;
  }
  void ShowCursor(CursorState cursor) override { cursor_ = cursor; }
  void Bell() override {}
  const std::vector<std::vector<ColourRun>>& rows() const { return rows_; }
  CursorState cursor() const { return cursor_; }

 private:
  std::vector<std::vector<ColourRun>> rows_;
  CursorState cursor_{1, 1, false};
};

// The run stops at its first wait: a break, which writes nothing more.
class StopAtFirstWait : public KeySource, public BreakFlag {
 public:
  std::optional<Key> WaitForKey() override {
    waited_ = true;
    return std::nullopt;
  }
  void DiscardWaiting() override {}
  bool TakePending() override {
    const bool pending = waited_ && !taken_;
    if (pending) taken_ = true;
    return pending;
  }
  bool waited() const { return waited_; }

 private:
  bool waited_ = false;
  bool taken_ = false;
};

class NoReport : public ReportView {
 public:
  void ShowPage(int, std::string_view) override {}
  void Finished(bool) override {}
};

std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      continue;
    }
    out += c;
  }
  return out + '"';
}

}  // namespace
}  // namespace indemnity::web

int main() {
  using namespace indemnity;
  web::RecordedScreen screen;
  web::WebDisplay display(screen);
  web::StopAtFirstWait keys;
  web::NoReport report;
  web::WebPrinterPort printer(report);
  const Devices devices{display, keys, keys, printer, 1, 1};
  RunCalculator(devices, AdvertAddressFromUtf8(build::kAdvertAddress));
  if (!keys.waited()) {
    std::fputs("first_screen: the run ended without waiting for a key\n", stderr);
    return 1;
  }
  std::string json = "{\"rows\":[";
  for (std::size_t row = 0; row < screen.rows().size(); ++row) {
    json += row ? ",[" : "[";
    for (std::size_t i = 0; i < screen.rows()[row].size(); ++i) {
      const web::ColourRun& run = screen.rows()[row][i];
      json +=
          (i ? ",[" : "[") + std::to_string(run.attribute) + "," + web::Quoted(run.glyphs) + "]";
    }
    json += "]";
  }
  const CursorState cursor = screen.cursor();
  json += "],\"cursor\":[" + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
          "," + (cursor.visible ? "true" : "false") + "]}\n";
  return std::fputs(json.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
