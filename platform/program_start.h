// SPDX-License-Identifier: MIT
// What comes before the terminal is touched: the command line, and a start that fails for want
// of memory.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace indemnity::platform {

// `--help` (the usage, on `out`) and `--version` end the program with 0, any other argument
// with 2 and one line on `err`; nothing (the run goes on) when there is none.
std::optional<int> TakeArguments(std::span<const char* const> arguments,
                                 std::string_view printer_device, std::string& out,
                                 std::string& err);

// The exit status for a command line that ended the program with `status`, once its words on
// standard output have been written: as coreutils do, 1 and a line on standard error when they
// could not be (a full disk, a closed pipe).
int EndedAfterWriting(int status);

// From now on a run that runs out of memory, even for the exception that would say so, gives
// the terminal back, discards the keys typed ahead, says why on standard error and exits 1.
void EndRunsOutOfMemory();
// Throws std::bad_alloc unless the memory a run needs can be had: the terminfo library does not
// survive a failed allocation, so a start short of memory is refused before it is called.
void CheckStartMemory();
// The same, for the caller that caught the failed allocation; the exit status.
int OutOfMemory();

}  // namespace indemnity::platform
