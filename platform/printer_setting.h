// SPDX-License-Identifier: MIT
// The printer build setting, read once: the printer port opens what it names and the usage
// says it in words.
#pragma once

#include <string>
#include <string_view>

namespace indemnity::platform {

struct PrinterSetting {
  enum class Kind { kPrintService, kCommand, kPath };
  Kind kind = Kind::kPrintService;
  // The print service's queue ("QUEUE" or "QUEUE/instance"; empty: its default destination),
  // the shell command, or the path of the file or device.
  std::string target;
};

// "cups" (and "cups:" with no name) is the print service's default destination, "cups:QUEUE"
// that queue, "|command" a print command, anything else a path.
PrinterSetting ReadPrinterSetting(std::string_view setting);

}  // namespace indemnity::platform
