// SPDX-License-Identifier: MIT
#include "platform/print_service_job.h"

#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace indemnity::platform {
namespace {

// The document: text in the character set the report's glyphs are written in.
constexpr const char* kDocumentFormat = "text/plain;charset=utf-8";
// No settings file is larger; a larger one is not one.
constexpr off_t kLargestSettingsFile = 1 << 20;
// An allocation that a process with memory left can always make.
constexpr std::size_t kMemoryProbe = std::size_t{1} << 20;

PortStatus IoError() { return PortStatus{.io_error = true}; }

// The library's words, which it may not have.
std::string Words(const char* words) { return words != nullptr ? words : "no reason given"; }

// The value of the destination's option `name`, empty when it has none.
std::string_view Option(const cups_dest_t& dest, std::string_view name) {
  if (dest.options == nullptr) return {};
  for (int i = 0; i < dest.num_options; ++i)
    if (dest.options[i].name != nullptr && dest.options[i].value != nullptr &&
        name == dest.options[i].name)
      return dest.options[i].value;
  return {};
}

bool HasReason(std::string_view reasons, std::string_view prefix) {
  for (std::size_t start = 0; start < reasons.size();) {
    const std::size_t end = std::min(reasons.find(',', start), reasons.size());
    if (reasons.substr(start, end - start).starts_with(prefix)) return true;
    start = end + 1;
  }
  return false;
}

// The default destination that LPDEST or PRINTER names (PRINTER=lp is no choice).
std::string DefaultFromEnvironment() {
  if (const char* lpdest = std::getenv("LPDEST"); lpdest != nullptr) return lpdest;
  const char* printer = std::getenv("PRINTER");
  return printer != nullptr && std::string_view(printer) != "lp" ? printer : "";
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr) return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

bool MemoryRanOut(int error) {
  if (error == ENOMEM) return true;
  void* probe =
      ::mmap(nullptr, kMemoryProbe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return true;
  ::munmap(probe, kMemoryProbe);
  return false;
}

std::string UnfitSettingsFile() {
  std::string directories[2] = {HomeDirectory(), "/etc/cups"};
  if (!directories[0].empty()) directories[0] += "/.cups";
  if (const char* root = std::getenv("CUPS_SERVERROOT"); root != nullptr) directories[1] = root;
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;
    for (const char* name : {"client.conf", "lpoptions"}) {
      const std::string path = directory + "/" + name;
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) continue;  // absent: the library does without it
      if (!S_ISREG(info.st_mode))
        return "cannot print: " + path +
               " is not a regular file, and the print service's settings are read from it; "
               "remove it, or put the settings file there";
      if (info.st_size > kLargestSettingsFile)
        return "cannot print: " + path +
               " is larger than any settings file (over 1 MiB), and the print service's "
               "settings are read from it; remove it, or put the settings file there";
    }
  }
  return "";
}

JobAnswer CupsJob::Start(const std::function<void(const std::string&)>& server_known) {
  if (std::string unfit = UnfitSettingsFile(); !unfit.empty()) return Failure(std::move(unfit));
  std::string reason;
  if (!LoadCupsLibrary(library_name_, cups_, reason))
    return Failure("cannot print: " + reason +
                   " (the print service's library; Debian package libcups2)");
  // The terminal is the calculator's: a queue that asks for a password is refused (57)
  // rather than prompted for on it.
  cups_.cupsSetPasswordCB2(&NoPassword, nullptr);
  const char* server = cups_.cupsServer();
  if (server == nullptr || *server == '\0')
    return Failure("cannot print: the print service's library names no server");
  server_ = server;
  server_known(server_);
  JobAnswer answer;
  if (Connect(answer) && ServiceAnswers(answer) && FindDestination(answer)) CreateJob(answer);
  return answer;
}

bool CupsJob::Connect(JobAnswer& answer) {
  errno = 0;
  http_ = cups_.httpConnect2(server_.c_str(), cups_.ippPort(), nullptr, AF_UNSPEC,
                             cups_.cupsEncryption(), 1, static_cast<int>(limit_.count()), nullptr);
  if (http_ != nullptr) return true;
  const int error = errno;
  if (MemoryRanOut(error)) {
    answer = Failure("cannot print: memory ran out while reaching the print service at " + server_);
    return false;
  }
  // The library's words for a local socket that is missing are those of a network host.
  std::string reason = Words(cups_.cupsLastErrorString());
  if (server_.starts_with('/') && ::access(server_.c_str(), F_OK) != 0)
    reason = std::strerror(errno);
  answer = Failure("cannot print: the print service at " + server_ + " is not running (" + reason +
                   "). Start it (systemctl start cups), install it if it is missing (Debian "
                   "package cups), or build the program to print to a file (cmake "
                   "-DPRINTER_DEVICE=lpt1.prn).");
  return false;
}

// One request on the program's own connection, which tells a service that is not there from one
// that does not know the destination.
bool CupsJob::ServiceAnswers(JobAnswer& answer) {
  errno = 0;
  ipp_t* request = cups_.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ipp_t* response = request != nullptr ? cups_.cupsDoRequest(http_, request, "/") : nullptr;
  if (response != nullptr) {
    cups_.ippDelete(response);
    return true;
  }
  answer = Failure("cannot print: the print service at " + server_ + " did not answer (" +
                   Reason(errno) + ")");
  return false;
}

// The destination as lp finds it, with its options from the service and the lpoptions files.
bool CupsJob::FindDestination(JobAnswer& answer) {
  const auto slash = destination_.find('/');
  const std::string queue = destination_.substr(0, slash);
  const std::string instance =
      slash == std::string::npos ? std::string() : destination_.substr(slash + 1);
  errno = 0;
  dest_ = cups_.cupsGetNamedDest(http_, queue.empty() ? nullptr : queue.c_str(),
                                 instance.empty() ? nullptr : instance.c_str());
  if (dest_ == nullptr) {
    const int error = errno;
    // The default that was asked for, as far as its name is known here.
    std::string named = destination_;
    if (named.empty()) named = DefaultFromEnvironment();
    answer = Failure("cannot print" + (named.empty() ? std::string() : " to " + named) + ": " +
                     Reason(error));
    if (destination_.empty() && !MemoryRanOut(error))
      answer.words += " Choose a printer with lpoptions -d NAME, or set LPDEST=NAME.";
    return false;
  }
  if (dest_->name == nullptr) {
    answer =
        Failure("cannot print: the print service's library found a destination without a name");
    return false;
  }
  queue_ = dest_->name;
  name_ = queue_ + (dest_->instance != nullptr ? std::string("/") + dest_->instance : "");
  paused_ = Option(*dest_, "printer-state") == std::to_string(IPP_PSTATE_STOPPED);
  if (HasReason(Option(*dest_, "printer-state-reasons"), "media-empty")) {
    answer = {PortStatus{.out_of_paper = true},
              "cannot print to " + name_ + ": the printer is out of paper"};
    return false;
  }
  return true;
}

bool CupsJob::CreateJob(JobAnswer& answer) {
  errno = 0;
  job_ =
      cups_.cupsCreateJob(http_, queue_.c_str(), "indemnity", dest_->num_options, dest_->options);
  if (job_ == 0) {
    std::string words = Reason(errno);
    if (Option(*dest_, "printer-is-accepting-jobs") == "false")
      words += paused_ ? " The queue is stopped and rejects jobs (cupsenable and cupsaccept "
                         "take it back into service)."
                       : " The queue rejects jobs (cupsaccept takes it back into service).";
    answer = Failure("cannot print to " + name_ + ": " + words);
    return false;
  }
  errno = 0;
  if (cups_.cupsStartDocument(http_, queue_.c_str(), job_, "report", kDocumentFormat, 1) !=
      HTTP_STATUS_CONTINUE) {
    answer = Failure("cannot print to " + name_ + ": " + Reason(errno));
    return false;
  }
  return true;
}

JobAnswer CupsJob::Write(std::string_view text) {
  errno = 0;
  if (cups_.cupsWriteRequestData(http_, text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
      cups_.httpFlushWrite(http_) >= 0)
    return {};
  const int error = errno;
  return Failure("cannot print to " + name_ + ": " +
                 (MemoryRanOut(error) ? "memory ran out" : "the report could not be sent"));
}

JobAnswer CupsJob::Finish() {
  // The document's end goes out and the service's answer to the whole request is read: only an
  // answer confirms the document. A connection lost on the way is no answer, as when none
  // comes in time.
  errno = 0;
  const std::string resource = "/printers/" + queue_;
  ipp_t* response =
      cups_.httpFlushWrite(http_) >= 0 ? cups_.cupsGetResponse(http_, resource.c_str()) : nullptr;
  const int error = errno;
  if (response == nullptr) {
    if (MemoryRanOut(error)) return Failure("cannot print to " + name_ + ": memory ran out");
    const int lost = cups_.httpError(http_);
    return {PortStatus{.time_out = true},
            "the print service at " + server_ + " did not confirm the report (" +
                (lost != 0 ? std::strerror(lost) : Words(cups_.cupsLastErrorString())) + ")"};
  }
  const ipp_status_t status = cups_.ippGetStatusCode(response);
  cups_.ippDelete(response);
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
    return Failure("cannot print to " + name_ + ": " + Reason(error));
  std::string words = "report sent to " + name_ + " (job " + std::to_string(job_) + ")";
  if (paused_)
    words += "; the queue is paused, so the job waits there until it is resumed (cupsenable " +
             queue_ + ")";
  return {PortStatus{}, words};
}

std::string CupsJob::Reason(int error) const {
  return MemoryRanOut(error) ? "memory ran out" : Words(cups_.cupsLastErrorString());
}

JobAnswer CupsJob::Failure(std::string words) const { return {IoError(), std::move(words)}; }

void CupsJob::Close() {
  if (dest_ != nullptr) cups_.cupsFreeDests(1, dest_);
  dest_ = nullptr;
  if (http_ != nullptr) cups_.httpClose(http_);
  http_ = nullptr;
}

}  // namespace indemnity::platform
