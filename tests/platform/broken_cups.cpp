// SPDX-License-Identifier: MIT
// A broken print service library, as libcups.so.2: INDEMNITY_BROKEN_CUPS says how it fails.
//   null       every function returns NULL or 0
//   empty      a server and a connection, then NULL or 0 for everything else
//   throw      the first call throws a std::runtime_error
//   bad_alloc  the first call throws std::bad_alloc
//   crash      the first call dies of SIGSEGV
//   nomem      the connection fails for want of memory (ENOMEM)
//   hostile    a server and a connection, and a reason that would retitle and clear a terminal
#include <cups/cups.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

std::string_view Mode() {
  const char* mode = std::getenv("INDEMNITY_BROKEN_CUPS");
  return mode != nullptr ? mode : "null";
}

int g_connection;  // what the connection points to: never read

}  // namespace

extern "C" {

const char* cupsServer() {
  const std::string_view mode = Mode();
  if (mode == "throw") throw std::runtime_error("broken library");
  if (mode == "bad_alloc") throw std::bad_alloc();
  if (mode == "crash") std::raise(SIGSEGV);
  return mode == "null" ? nullptr : "localhost";
}

http_t* httpConnect2(const char*, int, http_addrlist_t*, int, http_encryption_t, int, int, int*) {
  if (Mode() == "nomem") {
    errno = ENOMEM;
    return nullptr;
  }
  return Mode() == "null" ? nullptr : reinterpret_cast<http_t*>(&g_connection);
}

int cupsCreateJob(http_t*, const char*, const char*, int, cups_option_t*) { return 0; }
ipp_t* cupsDoRequest(http_t*, ipp_t*, const char*) { return nullptr; }
http_encryption_t cupsEncryption() { return HTTP_ENCRYPTION_IF_REQUESTED; }
ipp_t* cupsGetResponse(http_t*, const char*) { return nullptr; }
void cupsFreeDests(int, cups_dest_t*) {}
cups_dest_t* cupsGetNamedDest(http_t*, const char*, const char*) { return nullptr; }
ipp_status_t cupsLastError() { return IPP_STATUS_OK; }
const char* cupsLastErrorString() {
  return Mode() == "hostile" ? "\x1b]0;PWNED\a\x1b[2J\xc2\x9b"
                               "2J"
                             : nullptr;
}
void cupsSetPasswordCB2(cups_password_cb2_t, void*) {}
http_status_t cupsStartDocument(http_t*, const char*, int, const char*, const char*, int) {
  return HTTP_STATUS_NONE;
}
http_status_t cupsWriteRequestData(http_t*, const char*, size_t) { return HTTP_STATUS_NONE; }
void httpClose(http_t*) {}
int httpError(http_t*) { return 0; }
int httpFlushWrite(http_t*) { return -1; }
void ippDelete(ipp_t*) {}
ipp_status_t ippGetStatusCode(ipp_t*) { return IPP_STATUS_OK; }
ipp_t* ippNewRequest(ipp_op_t) { return nullptr; }
int ippPort() { return 631; }

}  // extern "C"
