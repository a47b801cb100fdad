// SPDX-License-Identifier: MIT
// The printer channel: output items sent byte by byte, lines broken at 80 columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "errors/error_numbers.h"
#include "frame/printer_port.h"
#include "numeric/extended.h"

namespace indemnity {

constexpr int kPrinterWidth = 80;

// The error number of a port status, 0 when it shows no fault; out of paper comes first.
int PortError(const PortStatus& status);

// Every operation names the location number under which a fault of its bytes is reported.
class PrinterChannel {
 public:
  PrinterChannel(PrinterPort& port, std::function<void()> check_break);

  void WriteText(std::string_view text, int location);
  void WriteNumber(Extended value, int location);
  void WriteUsing(std::string_view picture, Extended value, int location);
  void EndLine(int location);

  int PrinterColumn() const { return column_; }
  // The location of the last item sent; 0 when nothing was.
  int LastLocation() const { return last_location_; }

 private:
  void Transmit(std::uint8_t byte, int location);
  void SendByte(std::uint8_t byte, int location);
  void SendItem(std::string_view text, int location);

  PrinterPort& port_;
  std::function<void()> check_break_;
  int column_ = 0;
  int last_location_ = 0;
};

}  // namespace indemnity
