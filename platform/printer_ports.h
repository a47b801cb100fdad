// SPDX-License-Identifier: MIT
// Where the printer's bytes go on this machine: a spool file, a printer device or a command.
#pragma once

#include <memory>
#include <string_view>

#include "frame/printer_port.h"
#include "platform/port_wait.h"

namespace indemnity::platform {

// From the build setting (platform/printer_setting.h): the print service's default destination
// or a queue of it; a shell command the bytes are piped to; a path, appended to when it is a
// file and written to when it is a device. Nothing is opened or
// started before the first byte. A byte or an open the printer does not take waits as `wait`
// says.
std::unique_ptr<PrinterPort> OpenPrinterPort(std::string_view setting,
                                             PortWait wait = SignalledPortWait());

}  // namespace indemnity::platform
