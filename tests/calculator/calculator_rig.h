// SPDX-License-Identifier: MIT
// The calculator over in-memory devices, run whole or stage by stage.
#pragma once

#include <string>

#include "calculator/calculator.h"
#include "fakes.h"

namespace indemnity::testing {

inline const AdvertAddress kTestAddress = {"Hollyhock Cottage,", "Lower Fennick,", "MARBURY,",
                                           "Wessexshire,", "MB9 9ZZ"};

struct CalculatorRig {
  CalculatorRig() : program(rig.Make()), calculator(program, kTestAddress) {
    program.screen.ClearScreen();
    calculator.SetUpBandTables();
  }
  // The four figures as typed, then the calculation.
  void Calculate(float gross, float principals, float full_time, float part_time) {
    calculator.GrossFees = gross;
    calculator.Principals = principals;
    calculator.FullTimeEmployees = full_time;
    calculator.PartTimeEmployees = part_time;
    calculator.ComputeEmployeeCount();
    calculator.ComputeBandPremium();
  }
  std::string Row(int row) const { return RowText(program.screen.Grid(), row); }

  Rig rig;
  Program program;
  Calculator calculator;
};

struct RunResult {
  int status;
  CellGrid screen;
  CursorState cursor;
};

// A whole run, from start-up to its end, with the keys already scripted in `rig`.
inline RunResult RunWhole(Rig& rig) {
  const int status = RunProgram(rig.Make(), [](Program& program) {
    Calculator calculator(program, kTestAddress);
    calculator.MainSequence();
  });
  return RunResult{status, rig.display.last_grid, rig.display.last_cursor};
}

}  // namespace indemnity::testing
