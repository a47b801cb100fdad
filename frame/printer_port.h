// SPDX-License-Identifier: MIT
// The printer port: takes one byte at a time and answers with its status.
#pragma once

#include <cstdint>

namespace indemnity {

struct PortStatus {
  bool time_out = false;
  bool io_error = false;
  bool out_of_paper = false;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual PortStatus Send(std::uint8_t byte) = 0;
  // The end of the run: a print job handed over, a spool file closed. Sends nothing; the status
  // tells whether the job was taken.
  virtual PortStatus Finish() { return {}; }
};

}  // namespace indemnity
