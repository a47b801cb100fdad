// SPDX-License-Identifier: MIT
#include "platform/run_ending.h"

#include "calculator/error_causes.h"
#include "errors/error_numbers.h"
#include "platform/printable.h"

namespace indemnity::platform {

// Chooses the words for the end of a run: a printer error prefers the port's own explanation to
// the general cause, and a normal end still passes on what the printer explained. Without words
// the result is empty, with no prefix.
std::string EndingLine(const RunEnding& ending, const PrinterPort& printer, bool utf8) {
  std::string words;
  if (ending.error == kOutOfPaperError || ending.error == kDeviceIoError ||
      ending.error == kDeviceTimeOutError) {
    words = printer.Explanation();
    if (words.empty()) words = ErrorCause(ending.error, ending.location);
  } else if (ending.error != 0) {
    words = ErrorCause(ending.error, ending.location);
  } else if (ending.normal) {
    words = printer.Explanation();
  }
  return words.empty() ? words : "indemnity: " + Printable(words, utf8) + "\n";
}

}  // namespace indemnity::platform
