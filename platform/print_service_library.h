// SPDX-License-Identifier: MIT
// The print service's client library (libcups), loaded when the first byte is printed, so that a
// run that does not print maps none of it, nor the libraries it brings (TLS, Kerberos, Avahi,
// D-Bus and the rest).
#pragma once

#include <cups/cups.h>

#include <string>

namespace indemnity::platform {

// The functions the cups printer uses, looked up once.
struct CupsLibrary {
  decltype(&::cupsCreateJob) cupsCreateJob;
  decltype(&::cupsDoRequest) cupsDoRequest;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsGetResponse) cupsGetResponse;
  decltype(&::cupsFreeDests) cupsFreeDests;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest;
  decltype(&::cupsLastError) cupsLastError;
  decltype(&::cupsLastErrorString) cupsLastErrorString;
  decltype(&::cupsServer) cupsServer;
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
  decltype(&::cupsStartDocument) cupsStartDocument;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::httpClose) httpClose;
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpError) httpError;
  decltype(&::httpFlushWrite) httpFlushWrite;
  decltype(&::ippDelete) ippDelete;
  decltype(&::ippGetStatusCode) ippGetStatusCode;
  decltype(&::ippNewRequest) ippNewRequest;
  decltype(&::ippPort) ippPort;
};

// Loads `name` (once per call; the library stays loaded for the rest of the run) and looks up
// its functions: false, with the loader's reason in `reason`, when it cannot.
bool LoadCupsLibrary(const char* name, CupsLibrary& library, std::string& reason);

}  // namespace indemnity::platform
