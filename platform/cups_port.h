// SPDX-License-Identifier: MIT
// The system's print service (CUPS) as the printer: one job per run, the report as UTF-8 text.
#pragma once

#include <memory>
#include <string>

#include "frame/printer_port.h"
#include "platform/port_wait.h"
#include "platform/text_document.h"

namespace indemnity::platform {


// A job on `queue`, or on the default destination (LPDEST, PRINTER, lpoptions, the server's
// default) when `queue` is empty. The service is reached and the job created by the first byte;
// Finish closes the document.
std::unique_ptr<PrinterPort> OpenCupsPort(std::string queue, PortWait wait);

}  // namespace indemnity::platform
