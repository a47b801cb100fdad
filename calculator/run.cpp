// SPDX-License-Identifier: MIT
#include "calculator/run.h"

#include "screen/code_page.h"

namespace indemnity {

// Converts the address lines to the screen's code page and runs one Calculator inside the frame
// that RunProgram provides.
AdvertAddress AdvertAddressFromUtf8(const std::array<std::string_view, 5>& lines) {
  AdvertAddress address;
  for (std::size_t i = 0; i < address.size(); ++i) address[i] = CodePageFromUtf8(lines[i]);
  return address;
}

void RunCalculator(const Devices& devices, const AdvertAddress& address, RunEnding* ending,
                   RunWords* words) {
  RunProgram(
      devices,
      [&address, words](Program& program) {
        // The Calculator is built inside the callback because it needs the Program, and it lives
        // just for this one main sequence.
        Calculator calculator(program, address, words);
        calculator.MainSequence();
      },
      ending);
}

}  // namespace indemnity
