// SPDX-License-Identifier: MIT
// indemnity in a web page: the same calculator, its screen in the page, its keys from the
// page's keyboard events, its report in the page's print view.
#include <emscripten.h>

#include "build_settings.h"
#include "calculator/error_causes.h"
#include "calculator/run.h"
#include "web/page_devices.h"

// One run, from start-up to its end, with the page's cursor where the last run left it;
// called by the page's script, which waits for it to end.
extern "C" EMSCRIPTEN_KEEPALIVE void indemnity_run(int cursor_row, int cursor_column) {
  using namespace indemnity;
  web::PageScreen screen;
  web::WebDisplay display(screen);
  web::PageKeys keys;
  web::PageBreakFlag break_flag;
  web::PageReport report;
  web::WebPrinterPort printer(report);
  const Devices devices{.display = display,
                        .keys = keys,
                        .break_flag = break_flag,
                        .printer_port = printer,
                        .cursor_row = cursor_row,
                        .cursor_column = cursor_column};
  // The page's status line says what standard error says after a run in a terminal.
  RunWords words;
  words.on_figure_read_in_part = [](const std::string& said) { web::SayInStatusLine(said); };
  RunEnding ending;
  RunCalculator(devices, AdvertAddressFromUtf8(build::kAdvertAddress), &ending, &words);
  if (ending.error != 0)
    web::SayInStatusLine(ErrorCause(ending.error, ending.location, words.fees_per_principal));
}
