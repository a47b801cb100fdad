// SPDX-License-Identifier: MIT
#include "platform/run_ending.h"

#include "calculator/error_causes.h"
#include "errors/error_numbers.h"

namespace indemnity::platform {

std::string EndingLine(const RunEnding& ending, const PrinterPort& printer) {
  std::string words;
  if (IsPrinterError(ending.error)) {
    words = printer.Explanation();
    if (words.empty()) words = ErrorCause(ending.error, ending.location);
  } else if (ending.error != 0) {
    words = ErrorCause(ending.error, ending.location);
  } else if (ending.normal) {
    words = printer.Explanation();
  }
  return words.empty() ? words : "indemnity: " + words + "\n";
}

}  // namespace indemnity::platform
