// SPDX-License-Identifier: MIT
// The print service's library is loaded by the first byte sent to the service, in the helper
// that reaches the service and never in the program; its absence, or a library that fails in
// any way, is a printer fault with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "files.h"
#include "frame/printer_channel.h"
#include "platform/cups_port.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

bool CupsLibraryMapped() {
  return testing::Slurp("/proc/self/maps").find("/libcups.so.2") != std::string::npos;
}

TEST(CupsLibrary, IsNeverLoadedIntoTheProgram) {
  ASSERT_FALSE(CupsLibraryMapped()) << "this test needs a process of its own";
  ::setenv("CUPS_SERVER", "/nonexistent/indemnity-cups.sock", 1);
  auto port = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(port->Finish()), 0);  // nothing printed: nothing started
  auto printing = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(printing->Send('x')), kDeviceIoError);  // there is no service
  EXPECT_TRUE(printing->Explanation().starts_with(
      "cannot print: the print service at /nonexistent/indemnity-cups.sock is not running"))
      << printing->Explanation();
  EXPECT_FALSE(CupsLibraryMapped());
}

TEST(CupsLibrary, ItsAbsenceIsAnIoErrorWithTheReason) {
  auto port = OpenCupsPort("office", PortWait{}, "libindemnity-absent.so.2");
  EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
  EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
  EXPECT_EQ(PortError(port->Finish()), kDeviceIoError);
  EXPECT_EQ(port->Explanation(),
            "cannot print: libindemnity-absent.so.2: cannot open shared object file: No such "
            "file or directory (the print service's library; Debian package libcups2)");
}

// Whatever the library does wrong, the run goes on to its error report: a device I/O error.
TEST(CupsLibrary, ABrokenLibraryIsAnIoErrorWithTheReason) {
  struct Case {
    const char* mode;
    const char* explanation;
  };
  const Case cases[] = {
      {"null", "cannot print: the print service's library names no server"},
      {"empty", "cannot print: the print service at localhost did not answer (no reason given)"},
      {"throw", "cannot print: the print service's library failed (broken library)"},
      {"bad_alloc", "cannot print: memory ran out in the print service's library"},
      {"crash", "cannot print: the print service's library crashed (Segmentation fault)"},
      {"nomem", "cannot print: memory ran out while reaching the print service at localhost"},
      {"hostile",
       "cannot print: the print service at localhost did not answer "
       "(\x1b]0;PWNED\a\x1b[2J\xc2\x9b"
       "2J)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ::setenv("INDEMNITY_BROKEN_CUPS", c.mode, 1);
    auto port = OpenCupsPort("office", PortWait{}, INDEMNITY_BROKEN_CUPS_LIBRARY);
    EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
    EXPECT_EQ(PortError(port->Finish()), kDeviceIoError);
    EXPECT_EQ(port->Explanation(), c.explanation);
  }
  ::unsetenv("INDEMNITY_BROKEN_CUPS");
  EXPECT_FALSE(CupsLibraryMapped());
}

}  // namespace
}  // namespace indemnity::platform
