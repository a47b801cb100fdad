// SPDX-License-Identifier: MIT
// indemnity: the solicitors' professional-indemnity premium calculator, on a Linux terminal.
#include <clocale>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "build_settings.h"
#include "calculator/run.h"
#include "platform/locale_charset.h"
#include "platform/printer_ports.h"
#include "platform/program_start.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"
#include "platform/terminfo.h"
#include "screen/code_page.h"
#include "terminal/capabilities.h"
#include "terminal/charset.h"
#include "terminal/display.h"
#include "terminal/printable.h"
#include "terminal/run_ending.h"

namespace {

using namespace indemnity;

// How long after the cursor query its answer is still waited for at the end, so that a late one
// does not reach the shell.
constexpr int kCursorAnswerMs = 1000;

// The screen is shown before every byte that may wait for the printer.
class ShowingPrinterPort : public PrinterPort {
 public:
  ShowingPrinterPort(PrinterPort& port, TerminalDisplay& display)
      : port_(port), display_(display) {}
  PortStatus Send(std::uint8_t byte) override {
    display_.Flush();
    return port_.Send(byte);
  }
  PortStatus Finish() override {
    display_.Flush();
    return port_.Finish();
  }
  std::string Explanation() const override { return port_.Explanation(); }

 private:
  PrinterPort& port_;
  TerminalDisplay& display_;
};

int Run(const TerminalCharset& charset) {
  const TerminalCapabilities capabilities = platform::ReadTerminalCapabilities();
  platform::Signals& signals = platform::Signals::Process();
  std::string error;
  const auto terminal = platform::Terminal::Open(capabilities, signals, error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", Printable(error, charset.Utf8()).c_str());
    return 1;
  }
  TerminalDisplay display(*terminal, capabilities, charset);
  // One frame for everything between two waits: each key's edit, the prompt and the screen before
  // it, all shown before the program waits or ends.
  display.HoldFrames(true);
  // A suspend, a continue or a window change, whether the run waits for a key or for the
  // printer.
  const auto on_wake = [&] {
    if (signals.TakeSuspend()) {
      display.Flush();
      terminal->Suspend();
    }
    if (signals.TakeContinued()) terminal->Resume();
    if (signals.TakeResize()) {
      terminal->Resized();
      display.Repaint();
    }
  };
  platform::TerminalKeys keys(
      *terminal, signals, charset, [&] { display.Flush(); }, on_wake);
  platform::SignalBreakFlag break_flag(signals);
  const auto printer =
      platform::OpenPrinterPort(build::kPrinterDevice, platform::SignalledPortWait(on_wake));
  ShowingPrinterPort shown_printer(*printer, display);

  // The cursor query is answered while the first screen is drawn; its answer matters only to a
  // run that ends before anything is drawn. Until then the text screen's cursor is a guess: the
  // bottom row, where a shell leaves its prompt.
  keys.AskCursor();
  terminal->LimitScrollingToTheWindow();
  Devices devices{.display = display,
                  .keys = keys,
                  .break_flag = break_flag,
                  .printer_port = shown_printer,
                  .cursor_row = 25,
                  .cursor_column = 1};

  RunEnding ending;
  RunWords words;
  RunCalculator(devices, AdvertAddressFromUtf8(build::kAdvertAddress), &ending, &words);
  if (const auto answer = keys.SettleCursorQuery(kCursorAnswerMs); answer && !display.Drawn())
    terminal->KeepCursorAt(answer->row, answer->column);
  terminal->Restore();
  // A figure's line quotes what was typed, in the terminal's character set.
  if (!charset.Utf8()) {
    for (std::string& line : words.figures_read_in_part) {
      std::string bytes;
      for (const char code : CodePageFromUtf8(line))
        charset.Append(bytes, static_cast<std::uint8_t>(code));
      line = std::move(bytes);
    }
  }
  std::fputs(EndingLine(ending, *printer, words, charset.Utf8()).c_str(), stderr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The locale decides the terminal's character set and nothing else: the rest of the program
  // runs in the C locale, whatever the user's.
  std::setlocale(LC_CTYPE, "");
  const TerminalCharset charset = platform::LocaleCharset();
  std::setlocale(LC_CTYPE, "C");
  std::string out, err;
  const auto ended = platform::TakeArguments(std::span<const char* const>(argv, argc),
                                             build::kPrinterDevice, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(Printable(err, charset.Utf8()).c_str(), stderr);
  if (ended) return platform::EndedAfterWriting(*ended);
  platform::EndRunsOutOfMemory();
  try {
    platform::CheckStartMemory();
    return Run(charset);
  } catch (const std::bad_alloc&) {
    return platform::OutOfMemory();
  }
}
