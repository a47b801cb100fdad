// SPDX-License-Identifier: MIT
// The job runs in a helper process that talks to the print service through its library; this
// side hands it the document and waits for each of its answers as the port waits for a printer:
// up to the time-out, ended by a request to go, stopped by a suspend. A helper that does not
// answer in time, or that is told to go, is killed; one that dies is a printer fault with the
// reason.
#include "platform/print_service_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "frame/program_end.h"
#include "platform/print_service_job.h"
#include "terminal/text_document.h"

namespace indemnity::platform {

namespace {

// The messages between the port and its helper: a kind, the length of the text, the text.
constexpr char kWrite = 'W';   // text of the document, to the helper
constexpr char kFinish = 'F';  // close the document, to the helper
constexpr char kServer = 'S';  // the service's name, from the helper
constexpr char kAnswer = 'A';  // the status of the step and its words, from the helper
constexpr std::size_t kHeader = 5;
// The longest text a message carries: the words of an answer.
constexpr std::uint32_t kLongestText = 1 << 16;

std::string Message(char kind, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), kLongestText));
  std::string message(kHeader, kind);
  std::memcpy(&message[1], &size, sizeof size);
  return message.append(text.substr(0, size));
}

bool SendMessage(int fd, char kind, std::string_view text) {
  const std::string message = Message(kind, text);
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Encode(const JobAnswer& answer) {
  const char flags =
      static_cast<char>((answer.status.out_of_paper ? 1 : 0) | (answer.status.io_error ? 2 : 0) |
                        (answer.status.time_out ? 4 : 0));
  return flags + answer.words;
}

JobAnswer Decode(const std::string& text) {
  JobAnswer answer;
  const int flags = text.empty() ? 2 : text[0];
  answer.status = PortStatus{
      .time_out = (flags & 4) != 0, .io_error = (flags & 2) != 0, .out_of_paper = (flags & 1) != 0};
  if (!text.empty()) answer.words = text.substr(1);
  return answer;
}

// The helper's side: blocking reads of its requests. False at the end of the port's side.
bool ReadRequest(int fd, char& kind, std::string& text) {
  char header[kHeader];
  std::size_t got = 0;
  const auto read_all = [&](char* into, std::size_t size) {
    for (got = 0; got < size;) {
      const ssize_t n = ::read(fd, into + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (!read_all(header, kHeader)) return false;
  std::uint32_t size = 0;
  std::memcpy(&size, header + 1, sizeof size);
  if (size > kLongestText) return false;
  kind = header[0];
  text.assign(size, '\0');
  return read_all(text.data(), size);
}

// A step of the job, with what the library throws caught here: the helper answers for it.
template <typename Step>
JobAnswer Guarded(Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return {PortStatus{.io_error = true},
            "cannot print: memory ran out in the print service's library"};
  } catch (const std::exception& thrown) {
    return {
        PortStatus{.io_error = true},
        std::string("cannot print: the print service's library failed (") + thrown.what() + ")"};
  } catch (...) {
    return {PortStatus{.io_error = true},
            "cannot print: the print service's library failed (it threw an exception)"};
  }
}

// The helper: the job, one step per request, until the document is closed or a step fails.
[[noreturn]] void ServeJob(int fd, const std::string& destination, const char* library,
                           std::chrono::milliseconds limit) {
  {
    CupsJob job(destination, library, limit);
    JobAnswer answer = Guarded([&] {
      return job.Start([fd](const std::string& server) { SendMessage(fd, kServer, server); });
    });
    char kind = kAnswer;
    std::string text;
    while (SendMessage(fd, kAnswer, Encode(answer)) && !answer.Failed() && kind != kFinish &&
           ReadRequest(fd, kind, text)) {
      answer = Guarded([&] { return kind == kFinish ? job.Finish() : job.Write(text); });
    }
  }
  ::_exit(0);
}

class CupsPort final : public PrinterPort {
 public:
  CupsPort(std::string destination, PortWait wait, const char* library)
      : destination_(std::move(destination)), wait_(std::move(wait)), library_name_(library) {}
  ~CupsPort() override { EndHelper(); }
  CupsPort(const CupsPort&) = delete;
  CupsPort& operator=(const CupsPort&) = delete;

  PortStatus Send(std::uint8_t byte) override {
    if (failure_) return *failure_;
    if (helper_ < 0 && !(StartHelper() && Await())) return *failure_;
    const std::string text = document_.Take(byte);
    if (!text.empty() && !Ask(kWrite, text)) return *failure_;
    return {};
  }

  // Closes the document, so the service prints what was sent; the held line ends are dropped.
  // The job is told of as sent only once the service has confirmed it.
  PortStatus Finish() override {
    if (helper_ < 0) return failure_.value_or(PortStatus{});
    if (!failure_ && Ask(kFinish, "")) failure_ = PortStatus{};
    EndHelper();
    return *failure_;
  }

  std::string Explanation() const override { return explanation_; }

 private:
  bool StartHelper() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return CannotStart();
    const pid_t parent = ::getpid();
    helper_ = ::fork();
    if (helper_ < 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return CannotStart();
    }
    if (helper_ == 0) {
      // Gone with the program however it ends; out of the terminal's way, with no descriptor
      // of the program's but its end of the pair; and none of the program's signal handlers.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(0);
      ::setpgid(0, 0);
      DefaultSignals();
      std::signal(SIGPIPE, SIG_IGN);  // a service gone away is a write error
      const int null = ::open("/dev/null", O_RDWR);
      for (const int standard : {0, 1, 2})
        if (::dup2(null, standard) < 0) ::close(standard);  // never the terminal
      ::dup2(ends[1], 3);
      ::close_range(4, ~0U, 0);
      ServeJob(3, destination_, library_name_, wait_.limit);
    }
    ::close(ends[1]);
    channel_ = ends[0];
    return true;
  }

  bool CannotStart() {
    const int error = errno;
    explanation_ = std::string("cannot print: ") +
                   (error == ENOMEM ? "memory ran out" : std::strerror(error)) +
                   " (no process could be started to reach the print service)";
    failure_ = PortStatus{.io_error = true};
    return false;
  }

  // Sends a request and waits for its answer.
  bool Ask(char kind, std::string_view text) {
    if (!SendMessage(channel_, kind, text)) return HelperEnded();
    return Await();
  }

  // Waits for the helper's answer to the step under way: true when the step went well; false,
  // with the failure and its words, when it failed, the time-out passed or the helper ended.
  bool Await() {
    auto deadline = Clock::now() + wait_.limit;
    for (;;) {
      std::string header, text;
      if (!Receive(header, kHeader, deadline)) return failure_ ? false : TimedOut();
      std::uint32_t size = 0;
      std::memcpy(&size, header.data() + 1, sizeof size);
      if (size > kLongestText) return HelperEnded();
      if (!Receive(text, size, deadline)) return failure_ ? false : TimedOut();
      if (header[0] == kServer) {
        server_ = text;
        continue;
      }
      const JobAnswer answer = Decode(text);
      explanation_ = answer.words;
      if (!answer.Failed()) return true;
      failure_ = answer.status;
      return false;
    }
  }

  // Reads `size` bytes from the helper within the deadline: false when it passed (no failure
  // yet) or the helper ended (a failure). A request to go ends the helper and the run.
  bool Receive(std::string& into, std::size_t size, Clock::time_point& deadline) {
    into.clear();
    while (into.size() < size) {
      try {
        if (!WaitReadable(channel_, wait_, deadline)) return false;
      } catch (const ProgramEndRequested&) {
        EndHelper();
        throw;
      }
      char buffer[4096];
      const ssize_t n =
          ::recv(channel_, buffer, std::min(sizeof buffer, size - into.size()), MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return HelperEnded();
      into.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  bool TimedOut() {
    EndHelper();
    failure_ = PortStatus{.time_out = true};
    explanation_ = "the print service" + (server_.empty() ? std::string() : " at " + server_) +
                   " did not answer for " + WaitInWords(wait_.limit);
    return false;
  }

  // The helper went away before it answered: its library crashed or ended it.
  bool HelperEnded() {
    const int status = EndHelper();
    failure_ = PortStatus{.io_error = true};
    // The helper shares the program's limits: memory short here was short there too.
    if (WIFSIGNALED(status))
      explanation_ = std::string("cannot print: the print service's library crashed (") +
                     ::strsignal(WTERMSIG(status)) + ")" +
                     (MemoryRanOut(0) ? " as memory ran out" : "");
    else
      explanation_ =
          "cannot print: the print service's library ended the program that "
          "reaches the service (exit status " +
          std::to_string(WEXITSTATUS(status)) + ")";
    return false;
  }

  // Ends the helper (at once, if it is still there) and collects it: its wait status.
  int EndHelper() {
    if (channel_ >= 0) ::close(channel_);
    channel_ = -1;
    if (helper_ <= 0) return 0;
    int status = 0;
    if (::waitpid(helper_, &status, WNOHANG) != helper_) {
      ::kill(helper_, SIGKILL);
      while (::waitpid(helper_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    helper_ = 0;
    return status;
  }

  std::string destination_;
  PortWait wait_;
  const char* library_name_;
  pid_t helper_ = -1;  // -1: not started; 0: ended
  int channel_ = -1;
  std::string server_;
  TextDocument document_;
  std::optional<PortStatus> failure_;
  std::string explanation_;
};

}  // namespace

std::unique_ptr<PrinterPort> OpenCupsPort(std::string destination, PortWait wait,
                                          const char* library) {
  return std::make_unique<CupsPort>(std::move(destination), std::move(wait), library);
}

}  // namespace indemnity::platform
