// SPDX-License-Identifier: MIT
#include "terminal/run_ending.h"

#include "calculator/error_causes.h"
#include "errors/error_numbers.h"
#include "terminal/printable.h"

namespace indemnity {

// Gathers the lines for partly read figures first, then picks one source of words by how the run
// ended, so those lines still come back when that source has nothing to say.
std::string EndingLine(const RunEnding& ending, const PrinterPort& printer,
                       const RunWords& run_words, bool utf8) {
  std::string lines;
  for (const std::string& figure : run_words.figures_read_in_part)
    lines += "indemnity: " + figure + "\n";
  const Single fees = run_words.fees_per_principal;
  std::string words;
  if (IsPrinterError(ending.error)) {
    words = printer.Explanation();
    // A printer error that the printer has no words for falls back on the cause for its number.
    if (words.empty()) words = ErrorCause(ending.error, ending.location, fees);
  } else if (ending.error != 0) {
    words = ErrorCause(ending.error, ending.location, fees);
  } else if (ending.normal) {
    words = printer.Explanation();
  }
  return words.empty() ? lines : lines + "indemnity: " + Printable(words, utf8) + "\n";
}

}  // namespace indemnity
