// SPDX-License-Identifier: MIT
// The print service's library is loaded by the first byte sent to the service, and its absence
// is a printer fault with the loader's reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "files.h"
#include "frame/printer_channel.h"
#include "platform/print_service_port.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

bool CupsLibraryMapped() {
  return testing::Slurp("/proc/self/maps").find("/libcups.so.2") != std::string::npos;
}

TEST(CupsLibrary, IsLoadedByTheFirstByteSent) {
  ASSERT_FALSE(CupsLibraryMapped()) << "this test needs a process of its own";
  ::setenv("CUPS_SERVER", "/nonexistent/indemnity-cups.sock", 1);
  auto port = OpenPrinterPort("cups", PortWait{});
  EXPECT_FALSE(CupsLibraryMapped());
  EXPECT_EQ(PortError(port->Finish()), 0);  // nothing printed: nothing loaded
  EXPECT_FALSE(CupsLibraryMapped());
  auto printing = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(printing->Send('x')), kDeviceIoError);  // there is no service
  EXPECT_TRUE(CupsLibraryMapped());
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

}  // namespace
}  // namespace indemnity::platform
