// SPDX-License-Identifier: MIT
#include "frame/printer_channel.h"

#include <utility>

#include "errors/error_numbers.h"
#include "errors/run_time_error.h"
#include "screen/control_codes.h"
#include "screen/output_item.h"

namespace indemnity {

// Turns text and numbers into bytes for the printer port and counts columns so that lines break at
// the printer's width. The Write methods make an item, SendItem places it and SendByte counts its
// bytes, while Transmit hands each byte over and raises a bad status as a run-time error. The
// break check comes before an item's first byte, so a break does not cut an item in two.
PrinterChannel::PrinterChannel(PrinterPort& port, std::function<void()> check_break)
    : port_(port), check_break_(std::move(check_break)) {}

int PortError(const PortStatus& status) {
  if (status.out_of_paper) return kOutOfPaperError;
  if (status.io_error) return kDeviceIoError;
  if (status.time_out) return kDeviceTimeOutError;
  return 0;
}

void PrinterChannel::Transmit(std::uint8_t byte, int location) {
  // Recorded before the send, so the location is kept even when this byte faults.
  last_location_ = location;
  if (const int error = PortError(port_.Send(byte)); error != 0) RunTimeError(error, location);
}

void PrinterChannel::SendByte(std::uint8_t byte, int location) {
  Transmit(byte, location);
  if (++column_ == kPrinterWidth) EndLine(location);
}

void PrinterChannel::SendItem(std::string_view text, int location) {
  if (EndsLineFirst(column_, text.size(), kPrinterWidth)) EndLine(location);
  for (const char c : text) SendByte(static_cast<std::uint8_t>(c), location);
}

void PrinterChannel::WriteText(std::string_view text, int location) {
  check_break_();
  SendItem(text, location);
}

void PrinterChannel::WriteNumber(Extended value, int location) {
  check_break_();
  const PictureResult item = FreeNumberItem(value);
  if (item.error != 0) RunTimeError(item.error, location);
  SendItem(item.text, location);
}

void PrinterChannel::WriteUsing(std::string_view picture, Extended value, int location) {
  const PictureResult result = PictureItem(picture, value);
  if (result.error != 0) RunTimeError(result.error, location);
  WriteText(result.text, location);
}

void PrinterChannel::EndLine(int location) {
  // Sent through Transmit, not SendByte, so the two control bytes do not count as columns.
  Transmit(control::kCarriageReturn, location);
  Transmit(control::kLineFeed, location);
  column_ = 0;
}

}  // namespace indemnity
