// SPDX-License-Identifier: MIT
#include "frame/program.h"

#include "errors/run_time_error.h"
#include "frame/program_end.h"
#include "numeric/format_free.h"

namespace indemnity {
// Sets up the shared services of a run, enters the main sequence and turns its outcome into a
// RunEnding, with a report on an error. Screen, printer and input each get a callback to this
// Program's CheckBreak; keys_ and break_flag_ are initialised after them, so the callbacks must
// not run during construction. Run-time errors and end requests reach RunProgram as exceptions.
Program::Program(const Devices& devices)
    : screen(devices.display, [this] { CheckBreak(); }),
      printer(devices.printer_port, [this] { CheckBreak(); }),
      input(screen, devices.keys, [this] { CheckBreak(); }),
      keys_(devices.keys),
      break_flag_(devices.break_flag) {}

void Program::CheckBreak() { indemnity::CheckBreak(break_flag_, keys_); }

void WriteErrorReport(TextScreen& screen, int error, int location) {
  screen.EndLine();
  screen.WriteChars("Error");
  screen.WriteChars(FormatFree(error).value_or(""));
  screen.WriteChars(" at pgm-ctr:");
  screen.WriteChars(FormatFree(location).value_or(""));
}

void RunProgram(const Devices& devices, const std::function<void(Program&)>& main_sequence,
                RunEnding* ending) {
  RunEnding ended;
  Program program(devices);
  program.screen.OpenScreen(devices.cursor_row, devices.cursor_column);
  try {
    // Inside the try, so a break already pending ends the run quietly before the main sequence.
    program.CheckBreak();
    main_sequence(program);
    ended.normal = true;
  } catch (const RunTimeErrorRaised& raised) {
    WriteErrorReport(program.screen, raised.error, raised.location);
    ended.error = raised.error;
    ended.location = raised.location;
  } catch (const ProgramEndRequested&) {
  }
  // A print job that the printer did not take is reported like any printer fault.
  const int handed_over = PortError(devices.printer_port.Finish());
  // Only a normal run can turn into a printer fault here; an earlier error or break keeps its own
  // ending.
  if (ended.normal && handed_over != 0) {
    ended = RunEnding{
        .normal = false, .error = handed_over, .location = program.printer.LastLocation()};
    WriteErrorReport(program.screen, ended.error, ended.location);
  }
  program.screen.CloseScreen();
  if (ending != nullptr) *ending = ended;
}

}  // namespace indemnity
