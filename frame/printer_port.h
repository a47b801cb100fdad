// SPDX-License-Identifier: MIT
// The printer port: takes one byte at a time and answers with its status.
#pragma once

#include <cstdint>
#include <string>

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
  // For the user, in words, after the run: why the last fault happened, or where a job went
  // once Finish has handed it over. Empty when there is nothing to say.
  virtual std::string Explanation() const { return {}; }
};

}  // namespace indemnity
