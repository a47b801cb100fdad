// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

#include "platform/print_service_port.h"
#include "platform/printer_path.h"
#include "platform/printer_setting.h"

namespace indemnity::platform {
namespace {

// A failed write as the port's status flags.
PortStatus StatusOfError(int error) {
  PortStatus status;
  if (error == ENOSPC || error == EDQUOT || error == EFBIG)
    status.out_of_paper = true;
  else if (error == EAGAIN || error == ETIMEDOUT)
    status.time_out = true;
  else
    status.io_error = true;
  return status;
}

// The first real-time signal of the kernel. The C library keeps those below its own SIGRTMIN
// for itself (thread cancellation, set*id) and will not change them, but a program started from
// here inherits them ignored all the same.
constexpr int kFirstKernelRealTimeSignal = 32;

// Every signal at its default and none blocked, for a print command about to be started: also
// those the C library keeps, through the system call. An action of all zeros is the default
// with no flags on every architecture, whatever the kernel's layout; its signal set has 8 bytes
// (16 on MIPS).
void DefaultSignalsForCommand() {
  DefaultSignals();
  const unsigned long none[8] = {};
  for (int signal_number = kFirstKernelRealTimeSignal; signal_number < SIGRTMIN; ++signal_number)
    for (const std::size_t set_size : {8, 16})
      if (::syscall(SYS_rt_sigaction, signal_number, none, nullptr, set_size) == 0) break;
}

// A regular file (appended to), a character device such as a parallel or USB printer, or a
// FIFO that a printing program reads.
class PathPort final : public PrinterPort {
 public:
  PathPort(std::string path, PortWait wait) : path_(std::move(path)), wait_(std::move(wait)) {}
  ~PathPort() override { Finish(); }

  PortStatus Send(std::uint8_t byte) override {
    if (fd_ < 0 && !Open()) return StatusOfError(open_error_);
    const int error = WriteByteWithin(fd_, byte, wait_);
    PortStatus status = error == 0 ? PortStatus{} : StatusOfError(error);
    if (error != 0) Explain(error);
    if (status.out_of_paper || status.io_error || !ask_status_) return status;
    // After the byte, or after the wait for a printer that did not take it: the port's lines
    // tell why (paper out comes before the time-out).
    int lines = 0;
    if (::ioctl(fd_, LPGETSTATUS, &lines) != 0) {
      ask_status_ = false;  // this device does not report its status
      return status;
    }
    status.out_of_paper = (lines & LP_POUTPA) != 0;
    status.io_error = (lines & LP_PERRORP) == 0;  // the error line is active low
    if (status.out_of_paper)
      explanation_ = "the printer at " + path_ + " is out of paper";
    else if (status.io_error)
      explanation_ = "the printer at " + path_ + " reports an error (off line, or jammed)";
    return status;
  }

  PortStatus Finish() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return {};
  }

  std::string Explanation() const override { return explanation_; }

 private:
  bool Open() {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
    std::string refused;
    fd_ = OpenPrinterPath(path_, kFlags, 0666, wait_, refused);
    if (fd_ < 0 && !refused.empty()) {
      open_error_ = EIO;
      explanation_ = refused;
      return false;
    }
    if (fd_ < 0) {
      const int error = errno;
      open_error_ = error == ENOSPC || error == EDQUOT || error == ETIMEDOUT ? error : EIO;
      Explain(error);
      return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 ||
        !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
      ::close(fd_);
      fd_ = -1;
      open_error_ = EIO;
      explanation_ = "will not print to " + path_ + ": it is neither a file nor a printer device";
      return false;
    }
    ask_status_ = S_ISCHR(info.st_mode);
    return true;
  }

  void Explain(int error) {
    if (error == ETIMEDOUT)
      explanation_ = path_ + " did not take the report for " + WaitInWords(wait_.limit) +
                     " (a printer off line or busy, or nothing reading it)";
    else
      explanation_ = "cannot print to " + path_ + ": " + std::strerror(error);
  }

  std::string path_;
  PortWait wait_;
  int fd_ = -1;
  int open_error_ = 0;
  bool ask_status_ = false;
  std::string explanation_;
};

// A print command that receives the bytes on its standard input, started on the first byte.
class CommandPort final : public PrinterPort {
 public:
  CommandPort(std::string command, PortWait wait)
      : command_(std::move(command)), wait_(std::move(wait)) {}
  ~CommandPort() override { Finish(); }

  PortStatus Send(std::uint8_t byte) override {
    if (failed_) return StatusOfError(EIO);
    if (pid_ < 0 && !Start()) return Fail();
    const int error = Exited() ? EPIPE : WriteByteWithin(fd_, byte, wait_);
    if (error == 0) return {};
    failed_ = true;
    // A command gone away is told of, with its exit status, once Finish has waited for it.
    ended_early_ = error == EPIPE;
    explanation_ = ended_early_ ? Named() + " ended before it took the whole report"
                   : error == ETIMEDOUT
                       ? Named() + " did not take the report for " + WaitInWords(wait_.limit)
                       : "cannot print through " + Named() + ": " + std::strerror(error);
    return StatusOfError(ended_early_ ? EIO : error);
  }

  // Hands the job over: the command sees the end of its input and is waited for; a command
  // that failed is an I/O error. A break or a request to go ends the wait: the command is left
  // to finish with what it has.
  PortStatus Finish() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ < 0) return {};
    while (!Exited()) {
      if ((wait_.break_struck && wait_.break_struck()) ||
          (wait_.stop_requested && wait_.stop_requested())) {
        pid_ = -1;
        return {};
      }
      SleepSlice(kPortWaitSlice);
    }
    pid_ = -1;
    if (ended_early_) explanation_ += HowItEnded();
    if (failed_) return StatusOfError(EIO);
    if (WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0) return {};
    explanation_ = Named() + " failed" + HowItEnded();
    return StatusOfError(EIO);
  }

  std::string Explanation() const override { return explanation_; }

 private:
  PortStatus Fail() {
    failed_ = true;
    return StatusOfError(EIO);
  }

  std::string Named() const { return "the print command \"" + command_ + "\""; }

  std::string HowItEnded() const {
    if (WIFSIGNALED(exit_status_))
      return " (killed by signal " + std::to_string(WTERMSIG(exit_status_)) + ")";
    const int code = WEXITSTATUS(exit_status_);
    return " (exit status " + std::to_string(code) + (code == 127 ? ": not found)" : ")");
  }

  bool Start() {
    std::signal(SIGPIPE, SIG_IGN);  // a command gone away is a write error, not our end
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      explanation_ = "cannot start " + Named() + ": " + std::strerror(errno);
      return false;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
      explanation_ = "cannot start " + Named() + ": " + std::strerror(errno);
      ::close(ends[0]);
      ::close(ends[1]);
      return false;
    }
    if (pid_ == 0) {
      // Its own process group, so the terminal's quit key does not reach it; its output is
      // kept off the calculator's screen. It gets standard input, output and error and no
      // other descriptor of ours.
      ::setpgid(0, 0);
      DefaultSignalsForCommand();
      ::dup2(ends[0], 0);
      const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      if (::close_range(3, ~0U, 0) != 0)
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[0]);
    fd_ = ends[1];
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);  // a full pipe waits as a port
    return true;
  }

  bool Exited() {
    if (reaped_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    reaped_ = true;
    exit_status_ = status;
    return true;
  }

  std::string command_;
  PortWait wait_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool failed_ = false;
  bool ended_early_ = false;
  bool reaped_ = false;
  int exit_status_ = 0;
  std::string explanation_;
};

}  // namespace

std::unique_ptr<PrinterPort> OpenPrinterPort(std::string_view setting, PortWait wait) {
  PrinterSetting printer = ReadPrinterSetting(setting);
  switch (printer.kind) {
    case PrinterSetting::Kind::kPrintService:
      return OpenCupsPort(std::move(printer.target), std::move(wait));
    case PrinterSetting::Kind::kCommand:
      return std::make_unique<CommandPort>(std::move(printer.target), std::move(wait));
    case PrinterSetting::Kind::kPath:
      break;
  }
  return std::make_unique<PathPort>(std::move(printer.target), std::move(wait));
}

}  // namespace indemnity::platform
