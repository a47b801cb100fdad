// SPDX-License-Identifier: MIT
// A build without the print service's client library (a cross build for another processor):
// the `cups` printer is a service that cannot be reached, an I/O error at the first byte.
#include "platform/print_service_port.h"

namespace indemnity::platform {
namespace {

class UnreachableService final : public PrinterPort {
 public:
  PortStatus Send(std::uint8_t) override { return PortStatus{.io_error = true}; }
  std::string Explanation() const override {
    return "cannot print: this build has no print service support (it was made without "
           "libcups)";
  }
};

}  // namespace

std::unique_ptr<PrinterPort> OpenCupsPort(std::string, PortWait, const char*) {
  return std::make_unique<UnreachableService>();
}

}  // namespace indemnity::platform
