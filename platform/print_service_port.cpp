// SPDX-License-Identifier: MIT
#include "platform/print_service_port.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "frame/program_end.h"
#include "platform/print_service_library.h"
#include "terminal/text_document.h"

namespace indemnity::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often libcups hands a wait back to us, to look at the deadline and a request to go.
constexpr double kCallbackSeconds = std::chrono::duration<double>(kPortWaitSlice).count();
// The document: text in the character set the report's glyphs are written in.
constexpr const char* kDocumentFormat = "text/plain;charset=utf-8";

PortStatus IoError() { return PortStatus{.io_error = true}; }
PortStatus TimeOut() { return PortStatus{.time_out = true}; }
PortStatus OutOfPaper() { return PortStatus{.out_of_paper = true}; }

// The value of the destination's option `name`, empty when it has none.
std::string_view Option(const cups_dest_t& dest, std::string_view name) {
  for (int i = 0; i < dest.num_options; ++i)
    if (name == dest.options[i].name) return dest.options[i].value;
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

class CupsPort final : public PrinterPort {
 public:
  CupsPort(std::string destination, PortWait wait, const char* library)
      : destination_(std::move(destination)), wait_(std::move(wait)), library_name_(library) {}
  ~CupsPort() override { Close(); }
  CupsPort(const CupsPort&) = delete;
  CupsPort& operator=(const CupsPort&) = delete;

  PortStatus Send(std::uint8_t byte) override {
    if (failure_) return *failure_;
    if (http_ == nullptr && !StartJob()) return Failed();
    const std::string text = document_.Take(byte);
    if (text.empty()) return {};
    Begin();
    const bool sent =
        cups_.cupsWriteRequestData(http_, text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
        cups_.httpFlushWrite(http_) >= 0;
    if (stopped_) EndRun();
    if (!sent) {
      Explain("the report could not be sent");
      return Failed();
    }
    return {};
  }

  // Closes the document, so the service prints what was sent; the held line ends are dropped.
  PortStatus Finish() override {
    if (http_ == nullptr) return failure_.value_or(PortStatus{});
    PortStatus status = failure_.value_or(PortStatus{});
    if (!failure_) {
      Begin();
      const ipp_status_t answer = cups_.cupsFinishDocument(http_, queue_.c_str());
      if (!stopped_ && answer > IPP_STATUS_OK_EVENTS_COMPLETE) {
        status = timed_out_ ? TimeOut() : IoError();
        Explain(cups_.cupsLastErrorString());
      } else if (!stopped_) {
        explanation_ = "report sent to " + name_ + " (job " + std::to_string(job_) + ")";
        if (paused_)
          explanation_ +=
              "; the queue is paused, so the job waits there until it is resumed "
              "(cupsenable " +
              queue_ + ")";
      }
    }
    Close();
    failure_ = status;
    return status;
  }

  std::string Explanation() const override { return explanation_; }

 private:
  // Loads the library, reaches the service, looks at the destination and opens the job's
  // document.
  bool StartJob() {
    std::string reason;
    if (!LoadCupsLibrary(library_name_, cups_, reason)) {
      explanation_ =
          "cannot print: " + reason + " (the print service's library; Debian package libcups2)";
      return false;
    }
    // The terminal is the calculator's: a queue that asks for a password is refused (57)
    // rather than prompted for on it.
    cups_.cupsSetPasswordCB2(&NoPassword, nullptr);
    server_ = cups_.cupsServer();
    Begin();
    int cancel = 0;
    http_ = cups_.httpConnect2(server_.c_str(), cups_.ippPort(), nullptr, AF_UNSPEC,
                               cups_.cupsEncryption(), 1, static_cast<int>(wait_.limit.count()),
                               &cancel);
    if (http_ == nullptr) {
      if (stopped_) EndRun();
      // The library's words for a local socket that is missing are those of a network host.
      std::string reason = cups_.cupsLastErrorString();
      if (server_.starts_with('/') && ::access(server_.c_str(), F_OK) != 0)
        reason = std::strerror(errno);
      explanation_ = timed_out_ ? NoAnswer()
                                : "cannot print: the print service at " + server_ +
                                      " is not running (" + reason + ")";
      return false;
    }
    cups_.httpSetTimeout(http_, kCallbackSeconds, &CupsPort::KeepWaiting, this);
    return ServiceAnswers() && FindDestination() && CreateJob();
  }

  // One request on the connection whose waits are bounded: the lookup of a destination falls
  // back on connections of the library's own, which would wait a minute for a service that
  // has stopped answering.
  bool ServiceAnswers() {
    Begin();
    ipp_t* response = cups_.cupsDoRequest(http_, cups_.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    if (stopped_) EndRun();
    if (response != nullptr) {
      cups_.ippDelete(response);
      return true;
    }
    explanation_ = timed_out_ ? NoAnswer()
                              : "cannot print: the print service at " + server_ +
                                    " did not answer (" + cups_.cupsLastErrorString() + ")";
    return false;
  }

  // The destination as lp finds it, with its options from the service and the lpoptions files.
  bool FindDestination() {
    const auto slash = destination_.find('/');
    const std::string queue = destination_.substr(0, slash);
    const std::string instance =
        slash == std::string::npos ? std::string() : destination_.substr(slash + 1);
    Begin();
    dest_ = cups_.cupsGetNamedDest(http_, queue.empty() ? nullptr : queue.c_str(),
                                   instance.empty() ? nullptr : instance.c_str());
    if (stopped_) EndRun();
    if (dest_ == nullptr) {
      if (timed_out_) {
        explanation_ = NoAnswer();
        return false;
      }
      // The default that was asked for, as far as its name is known here.
      std::string named = destination_;
      if (named.empty()) named = DefaultFromEnvironment();
      explanation_ = "cannot print" + (named.empty() ? std::string() : " to " + named) + ": " +
                     cups_.cupsLastErrorString();
      if (destination_.empty())
        explanation_ += " Choose a printer with lpoptions -d NAME, or set LPDEST=NAME.";
      return false;
    }
    queue_ = dest_->name;
    name_ = queue_ + (dest_->instance != nullptr ? std::string("/") + dest_->instance : "");
    paused_ = Option(*dest_, "printer-state") == std::to_string(IPP_PSTATE_STOPPED);
    if (HasReason(Option(*dest_, "printer-state-reasons"), "media-empty")) {
      failure_ = OutOfPaper();
      explanation_ = "cannot print to " + name_ + ": the printer is out of paper";
      return false;
    }
    return true;
  }

  bool CreateJob() {
    Begin();
    job_ =
        cups_.cupsCreateJob(http_, queue_.c_str(), "indemnity", dest_->num_options, dest_->options);
    if (stopped_) EndRun();
    if (job_ == 0) {
      std::string words = cups_.cupsLastErrorString();
      if (Option(*dest_, "printer-is-accepting-jobs") == "false")
        words += paused_ ? " The queue is stopped and rejects jobs (cupsenable and cupsaccept "
                           "take it back into service)."
                         : " The queue rejects jobs (cupsaccept takes it back into service).";
      Explain(words);
      return false;
    }
    Begin();
    const http_status_t started =
        cups_.cupsStartDocument(http_, queue_.c_str(), job_, "report", kDocumentFormat, 1);
    if (stopped_) EndRun();
    if (started != HTTP_STATUS_CONTINUE) {
      Explain(cups_.cupsLastErrorString());
      return false;
    }
    return true;
  }

  // The default destination that LPDEST or PRINTER names (PRINTER=lp is no choice).
  static std::string DefaultFromEnvironment() {
    if (const char* lpdest = std::getenv("LPDEST"); lpdest != nullptr) return lpdest;
    const char* printer = std::getenv("PRINTER");
    return printer != nullptr && std::string_view(printer) != "lp" ? printer : "";
  }

  std::string NoAnswer() const {
    return "the print service at " + server_ + " did not answer for " + WaitInWords(wait_.limit);
  }

  // A failure of the job on the service: its words, or the wait that ran out.
  void Explain(const std::string& words) {
    explanation_ = timed_out_ ? NoAnswer() : "cannot print to " + name_ + ": " + words;
  }

  // A new wait on the service: its own deadline.
  void Begin() {
    deadline_ = Clock::now() + wait_.limit;
    timed_out_ = false;
  }

  static const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
  }

  // libcups asks whether to go on waiting for the service.
  static int KeepWaiting(http_t*, void* data) {
    auto* self = static_cast<CupsPort*>(data);
    if (self->wait_.stop_requested && self->wait_.stop_requested()) {
      self->stopped_ = true;
      return 0;
    }
    if (Clock::now() >= self->deadline_) {
      self->timed_out_ = true;
      return 0;
    }
    return 1;
  }

  // The first failure holds for the rest of the run: the service is not asked again.
  PortStatus Failed() {
    if (!failure_) failure_ = timed_out_ ? TimeOut() : IoError();
    Close();
    return *failure_;
  }

  void Close() {
    if (dest_ != nullptr) cups_.cupsFreeDests(1, dest_);
    dest_ = nullptr;
    if (http_ != nullptr) cups_.httpClose(http_);
    http_ = nullptr;
  }

  // A request to go during a wait on the service: the connection is dropped at once, and the
  // service deals with the unfinished job as with any client that went away.
  [[noreturn]] void EndRun() {
    Close();
    throw ProgramEndRequested{};
  }

  std::string destination_;
  PortWait wait_;
  const char* library_name_;
  CupsLibrary cups_{};
  std::string server_;
  std::string queue_;
  std::string name_;  // the queue and its instance, as the user names them
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  int job_ = 0;
  bool paused_ = false;
  TextDocument document_;
  std::optional<PortStatus> failure_;
  std::string explanation_;
  Clock::time_point deadline_{};
  bool timed_out_ = false;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<PrinterPort> OpenCupsPort(std::string destination, PortWait wait,
                                          const char* library) {
  return std::make_unique<CupsPort>(std::move(destination), std::move(wait), library);
}

}  // namespace indemnity::platform
