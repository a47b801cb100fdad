// SPDX-License-Identifier: MIT
// The line on standard error after a run: what a run-time error meant and what to do, or where
// the printed report went. Written once the terminal is given back.
#pragma once

#include <string>

#include "calculator/run_words.h"
#include "frame/printer_port.h"
#include "frame/program.h"

namespace indemnity {

// "indemnity: ..." and a line end, or empty for a run that ended without anything to say (a
// break, a request to go, a normal end that printed nothing through the print service). Before
// it, one such line for each figure that `words` says was read from part of its line. The
// printer's words hold words from outside (a service's message, a queue's name): they are made
// printable for a terminal in UTF-8 (`utf8`) or in a single-byte set.
std::string EndingLine(const RunEnding& ending, const PrinterPort& printer,
                       const RunWords& words = {}, bool utf8 = true);

}  // namespace indemnity
