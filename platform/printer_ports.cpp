// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "platform/cups_port.h"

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

PortStatus WriteByte(int fd, std::uint8_t byte, const PortWait& wait) {
  const int error = WriteByteWithin(fd, byte, wait);
  return error == 0 ? PortStatus{} : StatusOfError(error);
}

// A regular file (appended to) or a character device such as a parallel or USB printer.
class PathPort final : public PrinterPort {
 public:
  PathPort(std::string path, PortWait wait) : path_(std::move(path)), wait_(std::move(wait)) {}
  ~PathPort() override { Finish(); }

  PortStatus Send(std::uint8_t byte) override {
    if (fd_ < 0 && !OpenFile()) return StatusOfError(open_error_);
    PortStatus status = WriteByte(fd_, byte, wait_);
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
    return status;
  }

  PortStatus Finish() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return {};
  }

 private:
  bool OpenFile() {
    fd_ = OpenWithin(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666,
                     wait_);
    if (fd_ < 0) {
      open_error_ = errno == ENOSPC || errno == EDQUOT || errno == ETIMEDOUT ? errno : EIO;
      return false;
    }
    struct stat info {};
    ask_status_ = ::fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode);
    return true;
  }

  std::string path_;
  PortWait wait_;
  int fd_ = -1;
  int open_error_ = 0;
  bool ask_status_ = false;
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
    if (Exited()) return Fail();  // the command has gone away
    const PortStatus status = WriteByte(fd_, byte, wait_);
    if (status.out_of_paper || status.io_error || status.time_out) failed_ = true;
    return status;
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
    const bool ok = !failed_ && WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0;
    pid_ = -1;
    return ok ? PortStatus{} : StatusOfError(EIO);
  }

 private:
  PortStatus Fail() {
    failed_ = true;
    return StatusOfError(EIO);
  }

  bool Start() {
    std::signal(SIGPIPE, SIG_IGN);  // a command gone away is a write error, not our end
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return false;
    }
    if (pid_ == 0) {
      // Its own process group, so the terminal's quit key does not reach it; its output is
      // kept off the calculator's screen.
      ::setpgid(0, 0);
      std::signal(SIGPIPE, SIG_DFL);
      ::dup2(ends[0], 0);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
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
  bool reaped_ = false;
  int exit_status_ = 0;
};

}  // namespace

std::unique_ptr<PrinterPort> OpenPrinterPort(std::string_view setting, PortWait wait) {
  constexpr std::string_view kCups = "cups";
  if (setting == kCups) return OpenCupsPort("", std::move(wait));
  if (setting.starts_with(kCups) && setting.size() > kCups.size() && setting[kCups.size()] == ':')
    return OpenCupsPort(std::string(setting.substr(kCups.size() + 1)), std::move(wait));
  if (!setting.empty() && setting.front() == '|')
    return std::make_unique<CommandPort>(std::string(setting.substr(1)), std::move(wait));
  return std::make_unique<PathPort>(std::string(setting), std::move(wait));
}

}  // namespace indemnity::platform
