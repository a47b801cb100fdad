// SPDX-License-Identifier: MIT
#include "platform/cups_port.h"

#include <cups/cups.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "numeric/run_time_error.h"

namespace indemnity::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often libcups hands a wait back to us, to look at the deadline and a request to go.
constexpr double kCallbackSeconds = std::chrono::duration<double>(kPortWaitSlice).count();

PortStatus IoError() { return PortStatus{.io_error = true}; }
PortStatus TimeOut() { return PortStatus{.time_out = true}; }
PortStatus OutOfPaper() { return PortStatus{.out_of_paper = true}; }

class CupsPort final : public PrinterPort {
 public:
  CupsPort(std::string queue, PortWait wait) : queue_(std::move(queue)), wait_(std::move(wait)) {}
  ~CupsPort() override {
    if (http_ != nullptr) httpClose(http_);
  }
  CupsPort(const CupsPort&) = delete;
  CupsPort& operator=(const CupsPort&) = delete;

  PortStatus Send(std::uint8_t byte) override {
    if (failure_) return *failure_;
    if (http_ == nullptr && !StartJob()) return Failed();
    const std::string text = document_.Take(byte);
    if (text.empty()) return {};
    Begin();
    const bool sent =
        cupsWriteRequestData(http_, text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
        httpFlushWrite(http_) >= 0;
    if (stopped_) EndRun();
    if (!sent) return Failed();
    return {};
  }

  // Closes the document, so the service prints what was sent; the held line ends are dropped.
  PortStatus Finish() override {
    if (http_ == nullptr) return failure_.value_or(PortStatus{});
    PortStatus status = failure_.value_or(PortStatus{});
    if (!failure_) {
      Begin();
      const ipp_status_t answer = cupsFinishDocument(http_, name_.c_str());
      if (!stopped_ && answer > IPP_STATUS_OK_EVENTS_COMPLETE)
        status = timed_out_ ? TimeOut() : IoError();
    }
    httpClose(http_);
    http_ = nullptr;
    failure_ = status;
    return status;
  }

 private:
  // Reaches the service, looks at the destination and opens the job's document.
  bool StartJob() {
    // The terminal is the calculator's: a queue that asks for a password is refused (57)
    // rather than prompted for on it.
    cupsSetPasswordCB2(&NoPassword, nullptr);
    Begin();
    int cancel = 0;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(wait_.limit.count()), &cancel);
    if (http_ == nullptr) return false;
    httpSetTimeout(http_, kCallbackSeconds, &CupsPort::KeepWaiting, this);

    // The default destination as CUPS chooses it: LPDEST, PRINTER, lpoptions, the server's.
    const char* name = queue_.empty() ? cupsGetDefault2(http_) : queue_.c_str();
    if (stopped_) EndRun();
    if (name == nullptr) return false;
    name_ = name;
    const PrinterState state = AskPrinterState();
    if (stopped_) EndRun();
    if (state.media_empty) failure_ = OutOfPaper();
    if (!state.found || !state.accepting || state.media_empty) return false;

    Begin();
    const int job = cupsCreateJob(http_, name_.c_str(), "indemnity", 0, nullptr);
    if (stopped_) EndRun();
    if (job == 0) return false;
    Begin();
    const http_status_t started =
        cupsStartDocument(http_, name_.c_str(), job, "report", CUPS_FORMAT_TEXT, 1);
    if (stopped_) EndRun();
    return started == HTTP_STATUS_CONTINUE;
  }

  struct PrinterState {
    bool found = false;
    bool accepting = false;
    bool media_empty = false;
  };

  // The queue's state, asked for on the connection whose waits are bounded.
  PrinterState AskPrinterState() {
    Begin();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name_.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  kWanted);
    ipp_t* response = cupsDoRequest(http_, request, "/");
    PrinterState state;
    if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      state.found = true;
      ipp_attribute_t* accepting =
          ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
      state.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
      ipp_attribute_t* reasons =
          ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
      for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i)
        if (std::string_view(ippGetString(reasons, i, nullptr)).starts_with("media-empty"))
          state.media_empty = true;
    }
    ippDelete(response);
    return state;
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
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
    return *failure_;
  }

  // A request to go during a wait on the service: the connection is dropped at once, and the
  // service deals with the unfinished job as with any client that went away.
  [[noreturn]] void EndRun() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
    throw ProgramEndRequested{};
  }

  std::string queue_;
  PortWait wait_;
  std::string name_;
  http_t* http_ = nullptr;
  TextDocument document_;
  std::optional<PortStatus> failure_;
  Clock::time_point deadline_{};
  bool timed_out_ = false;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<PrinterPort> OpenCupsPort(std::string queue, PortWait wait) {
  return std::make_unique<CupsPort>(std::move(queue), std::move(wait));
}

}  // namespace indemnity::platform
