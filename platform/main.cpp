// SPDX-License-Identifier: MIT
// indemnity: the solicitors' professional-indemnity premium calculator, on a Linux terminal.
#include <cstdio>
#include <string>

#include "build_settings.h"
#include "calculator/calculator.h"
#include "frame/program.h"
#include "platform/printer_sinks.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "screen/code_page.h"

namespace {

using namespace indemnity;

constexpr int kCursorQueryMs = 300;

}  // namespace

int main() {
  std::string error;
  const auto terminal = platform::Terminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  platform::TerminalDisplay display(*terminal);
  platform::TerminalKeys keys(*terminal, [&] {
    if (platform::TakeContinued()) terminal->Resume();
    display.Repaint();
  });
  platform::SignalBreakFlag break_flag;
  const auto printer = platform::OpenPrinterPort(build::kPrinterDevice);

  Devices devices{display, keys, break_flag, *printer};
  if (const auto cursor = keys.QueryCursor(kCursorQueryMs)) {
    devices.cursor_row = cursor->row;
    devices.cursor_column = cursor->column;
  } else {
    devices.cursor_row = 25;  // no answer: assume the shell left its prompt at the bottom
  }
  terminal->LimitScrollingToTheWindow();

  AdvertAddress address;
  for (std::size_t i = 0; i < address.size(); ++i)
    address[i] = CodePageFromUtf8(build::kAdvertAddress[i]);

  const int status = RunProgram(devices, [&address](Program& program) {
    Calculator calculator(program, address);
    calculator.MainSequence();
  });
  terminal->Restore();
  return status;
}
