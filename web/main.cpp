// SPDX-License-Identifier: MIT
// indemnity in a web page: the same calculator, its screen in the page, its keys from the
// page's keyboard events, its report in the page's print view.
#include <emscripten.h>

#include "build_settings.h"
#include "calculator/run.h"
#include "web/page_devices.h"

// One run, from start-up to its end, with the page's cursor where the last run left it;
// called by the page's script, which waits for it to end. The exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int indemnity_run(int cursor_row, int cursor_column) {
  using namespace indemnity;
  web::PageScreen screen;
  web::WebDisplay display(screen);
  web::PageKeys keys;
  web::PageBreakFlag break_flag;
  web::PageReport report;
  web::WebPrinterPort printer(report);
  const Devices devices{display, keys, break_flag, printer, cursor_row, cursor_column};
  return RunCalculator(devices, AdvertAddressFromUtf8(build::kAdvertAddress));
}
