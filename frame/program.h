// SPDX-License-Identifier: MIT
// The program frame: start-up, the services every stage shares, the error report and the end.
#pragma once

#include <functional>

#include "frame/break_flag.h"
#include "frame/printer_channel.h"
#include "frame/printer_port.h"
#include "input/key.h"
#include "input/line_input.h"
#include "numeric/numeric_faults.h"
#include "screen/display.h"
#include "screen/text_screen.h"

namespace indemnity {

// The devices a run works with: the real terminal and printer, or test doubles.
struct Devices {
  Display& display;
  KeySource& keys;
  BreakFlag& break_flag;
  PrinterPort& printer_port;
  int cursor_row = 1;  // where the system cursor stood at start
  int cursor_column = 1;
};

// The program-wide services, alive for the whole run.
class Program {
 public:
  explicit Program(const Devices& devices);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void CheckBreak();

  TextScreen screen;
  PrinterChannel printer;
  LineInput input;
  NumericFaults numeric;

 private:
  KeySource& keys_;
  BreakFlag& break_flag_;
};

// The error report at the cursor: "Error", the number, " at pgm-ctr:", the location.
void WriteErrorReport(TextScreen& screen, int error, int location);

// How a run ended: normally, on a run-time error (its number and location), or neither (a
// break, a request to go).
struct RunEnding {
  bool normal = false;
  int error = 0;
  int location = 0;
};

// Starts the run, enters `main_sequence` and ends the run however it ends (the exit status is 0
// in every case: the platform's program returns it). `ending`, when given, receives how it
// ended.
void RunProgram(const Devices& devices, const std::function<void(Program&)>& main_sequence,
                RunEnding* ending = nullptr);

}  // namespace indemnity
