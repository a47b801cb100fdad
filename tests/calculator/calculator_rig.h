// SPDX-License-Identifier: MIT
// The calculator over in-memory devices, run whole or stage by stage.
#pragma once

#include <functional>
#include <string>

#include "calculator/calculator.h"
#include "calculator/run.h"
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
  CellGrid screen;
  CursorState cursor;
};

// What runs after every whole run (the in-process tests check each run's row 25 there).
inline std::function<void(const Rig&)>& AfterEachRun() {
  static std::function<void(const Rig&)> check;
  return check;
}

// A whole run, from start-up to its end, with the keys already scripted in `rig`.
inline RunResult RunWhole(Rig& rig) {
  RunCalculator(rig.Make(), kTestAddress);
  if (AfterEachRun()) AfterEachRun()(rig);
  return RunResult{.screen = rig.display.last_grid, .cursor = rig.display.last_cursor};
}

}  // namespace indemnity::testing
