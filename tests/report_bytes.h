// SPDX-License-Identifier: MIT
// The report of example 1 as the port receives it, and the text document the print service
// should receive for it.
#pragma once

#include <string>

namespace indemnity::testing {

inline std::string ExampleOneLines(const std::string& pound, const std::string& end) {
  return "Basic premium per Principal = " + pound + "  4950.00" + end +
         "Times  1   Principals =       " + pound + "  4950.00" + end +
         "Reduction of ten percent for" + end + "employee ratio of less than 2:1 - " + pound +
         "   495.00" + end + "Basic premium therefore becomes - " + pound + "  4455.00" + end +
         end + end + end + "This shows you the basic premium. It does not take account of such" +
         end + "things as claims experience loading which will be calculated from" + end +
         "information which you probably do not have." + end + "\x0c";
}

// Code page 437 bytes, each line ended by CR LF, the form feed followed by a last CR LF.
inline std::string ExampleOneReport() { return ExampleOneLines("\x9c", "\r\n") + "\r\n"; }

// UTF-8 (the pound sign C2 A3), CR LF line ends, and nothing after the form feed.
inline std::string ExampleOneDocument() { return ExampleOneLines("\xc2\xa3", "\r\n"); }

}  // namespace indemnity::testing
