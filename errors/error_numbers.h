// SPDX-License-Identifier: MIT
// The number of every run-time error the program can meet; the report shows only the number.
#pragma once

namespace indemnity {

constexpr int kSyntaxError = 2;               // a bad item in the rate table
constexpr int kOutOfDataError = 4;            // a read past the rate table's last item
constexpr int kIllegalFunctionCallError = 5;  // a position off the screen; a picture too long
constexpr int kOverflowError = 6;
constexpr int kSubscriptOutOfRangeError = 9;
constexpr int kDivisionByZeroError = 11;  // zero divided by zero too
constexpr int kTypeMismatchError = 13;    // a text field in a number's picture
constexpr int kOutOfStringSpaceError = 14;
// The printer's faults (the printer channel's port status).
constexpr int kDeviceTimeOutError = 24;
constexpr int kOutOfPaperError = 27;
constexpr int kDeviceIoError = 57;

// Whether `error` is one of the printer's faults.
constexpr bool IsPrinterError(int error) {
  return error == kDeviceTimeOutError || error == kOutOfPaperError || error == kDeviceIoError;
}

}  // namespace indemnity
