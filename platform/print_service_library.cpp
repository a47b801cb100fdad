// SPDX-License-Identifier: MIT
#include "platform/print_service_library.h"

#include <dlfcn.h>

namespace indemnity::platform {
namespace {

// `Function` is deduced from the table's field, so the cast gives the signature cups.h declares;
// the compiler cannot check that `name` matches that field.
template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& reason) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  // Worded as a fragment, since CupsJob::Start puts "cannot print: " before it and the package
  // hint after it.
  if (function == nullptr) reason = std::string(name) + " is missing from the library";
  return function != nullptr;
}

}  // namespace

// RTLD_NOW resolves the library's undefined functions during the load, so one that cannot be
// resolved fails here with a reason rather than at a later call in mid-job.
bool LoadCupsLibrary(const char* name, CupsLibrary& library, std::string& reason) {
  // Never closed: the library may leave handlers and cached state of its own behind.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message as it returns it, so it is read once and kept; a null must not
    // reach the string.
    const char* error = ::dlerror();
    reason = error != nullptr ? error : std::string(name) + " cannot be loaded";
    return false;
  }
  // The chain stops at the first missing name, which `reason` then holds: without httpError, the
  // fields from httpFlushWrite on are never set. The table is fit for calls only after true.
  return Find(handle, "cupsCreateJob", library.cupsCreateJob, reason) &&
         Find(handle, "cupsDoRequest", library.cupsDoRequest, reason) &&
         Find(handle, "cupsEncryption", library.cupsEncryption, reason) &&
         Find(handle, "cupsFreeDests", library.cupsFreeDests, reason) &&
         Find(handle, "cupsGetNamedDest", library.cupsGetNamedDest, reason) &&
         Find(handle, "cupsGetResponse", library.cupsGetResponse, reason) &&
         Find(handle, "cupsLastError", library.cupsLastError, reason) &&
         Find(handle, "cupsLastErrorString", library.cupsLastErrorString, reason) &&
         Find(handle, "cupsServer", library.cupsServer, reason) &&
         Find(handle, "cupsSetPasswordCB2", library.cupsSetPasswordCB2, reason) &&
         Find(handle, "cupsStartDocument", library.cupsStartDocument, reason) &&
         Find(handle, "cupsWriteRequestData", library.cupsWriteRequestData, reason) &&
         Find(handle, "httpClose", library.httpClose, reason) &&
         Find(handle, "httpConnect2", library.httpConnect2, reason) &&
         Find(handle, "httpError", library.httpError, reason) &&
         Find(handle, "httpFlushWrite", library.httpFlushWrite, reason) &&
         Find(handle, "ippDelete", library.ippDelete, reason) &&
         Find(handle, "ippGetStatusCode", library.ippGetStatusCode, reason) &&
         Find(handle, "ippNewRequest", library.ippNewRequest, reason) &&
         Find(handle, "ippPort", library.ippPort, reason);
}

}  // namespace indemnity::platform
