// SPDX-License-Identifier: MIT
#include "platform/printer_setting.h"

#include <gtest/gtest.h>

namespace indemnity::platform {
namespace {

// Checks how a printer setting's text is sorted into print service, command or path, with the
// target left once the form's marker is taken off.
TEST(PrinterSetting, EachFormNamesItsPrinter) {
  using Kind = PrinterSetting::Kind;
  struct Case {
    const char* setting;
    Kind kind;
    const char* target;
  };
  // The marker is dropped and the rest kept whole: "|lpr -l" gives "lpr -l", and
  // "cups:Archive/draft" keeps its slash. A bare "|" is still a command, with an empty target.
  const Case cases[] = {
      {"cups", Kind::kPrintService, ""},
      {"cups:", Kind::kPrintService, ""},  // no name: the default destination
      {"cups:Reception", Kind::kPrintService, "Reception"},
      {"cups:Archive/draft", Kind::kPrintService, "Archive/draft"},
      {"|lpr -l", Kind::kCommand, "lpr -l"},
      {"|", Kind::kCommand, ""},
      {"lpt1.prn", Kind::kPath, "lpt1.prn"},
      {"/dev/usb/lp0", Kind::kPath, "/dev/usb/lp0"},
      {"cupsfile", Kind::kPath, "cupsfile"},  // only "cups" itself or "cups:" is the service
      {"./cups", Kind::kPath, "./cups"},
      {"", Kind::kPath, ""},
  };
  for (const Case& c : cases) {
    const PrinterSetting got = ReadPrinterSetting(c.setting);
    EXPECT_EQ(got.kind, c.kind) << c.setting;
    EXPECT_EQ(got.target, c.target) << c.setting;
  }
}

}  // namespace
}  // namespace indemnity::platform
