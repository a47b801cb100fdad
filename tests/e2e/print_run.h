// SPDX-License-Identifier: MIT
// A run of a test build of the program with a printer of its own.
#pragma once

#include <string>

#include "program_run.h"

namespace indemnity::e2e {

class PrintRun : public ProgramRun {
 protected:
  // Starts `program` with `environment` ("NAME=value ... ") in front of its command line.
  void Start(const std::string& program, const std::string& environment = "") {
    Run(program, 80, 25, environment);
  }
};

}  // namespace indemnity::e2e
