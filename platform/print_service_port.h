// SPDX-License-Identifier: MIT
// The system's print service (CUPS) as the printer: one job per run, the report as UTF-8 text.
#pragma once

#include <memory>
#include <string>

#include "frame/printer_port.h"
#include "platform/port_wait.h"

namespace indemnity::platform {

// The print service's client library as the system installs it: its versioned name, which only
// the runtime package (Debian: libcups2) provides.
constexpr const char* kCupsLibrary = "libcups.so.2";

// A job on `destination` ("QUEUE" or "QUEUE/instance"), or, when it is empty, on the default
// destination as lp chooses it: LPDEST, PRINTER, the user's and the system's lpoptions default,
// the server's default. The destination's options (lpoptions -p) go with the job. The client
// library `library` is loaded, the service reached and the job created by the first byte;
// Finish closes the document.
std::unique_ptr<PrinterPort> OpenCupsPort(std::string destination, PortWait wait,
                                          const char* library = kCupsLibrary);

}  // namespace indemnity::platform
