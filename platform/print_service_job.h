// SPDX-License-Identifier: MIT
// One job on the print service through its client library. It runs in a helper process of its
// own (see cups_port.cpp): the library's waits, its reads of the settings files, a crash or an
// exception of its own can then neither hold up nor take down the run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "frame/printer_port.h"
#include "platform/print_service_library.h"

namespace indemnity::platform {

// A step of the job: its status, and words for the user (why it failed, where the job went).
struct JobAnswer {
  PortStatus status;
  std::string words;
  bool Failed() const { return status.io_error || status.out_of_paper || status.time_out; }
};

// The settings files the library reads (client.conf and lpoptions, the user's under HOME/.cups
// and the system's under CUPS_SERVERROOT or /etc/cups): empty when each is absent or a regular
// file of sensible size, else why printing is refused. A device or a FIFO in their place would
// have the library read for ever.
std::string UnfitSettingsFile();

// Whether a failure was memory running out: its error (ENOMEM), or no room now for a modest
// allocation.
bool MemoryRanOut(int error);

class CupsJob {
 public:
  // A job on `destination` ("QUEUE", "QUEUE/instance" or empty for the default) through the
  // library `library`; a connection waits at most `limit`.
  CupsJob(std::string destination, const char* library, std::chrono::milliseconds limit)
      : destination_(std::move(destination)), library_name_(library), limit_(limit) {}
  ~CupsJob() { Close(); }
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  // Loads the library, reaches the service, looks at the destination and opens the job's
  // document; `server_known` hears the service's name as soon as it is known.
  JobAnswer Start(const std::function<void(const std::string&)>& server_known);
  // Sends text of the document.
  JobAnswer Write(std::string_view text);
  // Closes the document: "report sent" only once the service has confirmed it.
  JobAnswer Finish();

 private:
  bool Connect(JobAnswer& answer);
  bool ServiceAnswers(JobAnswer& answer);
  bool FindDestination(JobAnswer& answer);
  bool CreateJob(JobAnswer& answer);
  // The library's last reason, or that memory ran out when that is what failed.
  std::string Reason(int error) const;
  JobAnswer Failure(std::string words) const;
  void Close();

  std::string destination_;
  const char* library_name_;
  std::chrono::milliseconds limit_;
  CupsLibrary cups_{};
  std::string server_;
  std::string queue_;
  std::string name_;  // the queue and its instance, as the user names them
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  int job_ = 0;
  bool paused_ = false;
};

}  // namespace indemnity::platform
