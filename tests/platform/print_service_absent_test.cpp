// SPDX-License-Identifier: MIT
// A build without the print service's library: the cups printer is a service that cannot be
// reached, an I/O error from the first byte on.
#include <gtest/gtest.h>

#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

TEST(CupsUnavailable, EveryByteIsAnIoError) {
  for (const char* setting : {"cups", "cups:office"}) {
    auto port = OpenPrinterPort(setting, PortWait{});
    for (int i = 0; i < 2; ++i) {
      const PortStatus status = port->Send('x');
      EXPECT_TRUE(status.io_error) << setting;
      EXPECT_FALSE(status.out_of_paper || status.time_out) << setting;
    }
    EXPECT_EQ(port->Explanation(),
              "cannot print: this build has no print service support (it was made without "
              "libcups)");
  }
}

}  // namespace
}  // namespace indemnity::platform
