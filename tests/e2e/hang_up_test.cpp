// SPDX-License-Identifier: MIT
// The program's end when its terminal's shell goes away: the kernel then sends the process
// group a hang-up followed by a continue, at any moment of the program's exit.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;

// A descriptor of the process itself, so that no signal can reach another process that has
// taken over its number.
class ProcessHandle {
 public:
  explicit ProcessHandle(int pid) : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  bool Valid() const { return fd_ >= 0; }
  bool Ended() const {
    pollfd ended{fd_, POLLIN, 0};
    return ::poll(&ended, 1, 0) > 0;
  }
  void Signal(int signal_number) const {
    ::syscall(SYS_pidfd_send_signal, fd_, signal_number, nullptr, 0);
  }

 private:
  int fd_;
};

// Hang-ups and continues arrive over and over while the run ends: the process still ends
// (under the sanitizers, a continue during the leak check at exit used to leave it spinning).
TEST(HangUp, HangUpsAndContinuesWhileTheRunEndsLeaveNothingRunning) {
  const fs::path dir =
      fs::temp_directory_path() / ("indemnity-e2e-" + std::to_string(::getpid()) + "-hang-up");
  fs::create_directories(dir);
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    TmuxSession session("cd " + Quote(dir.string()) + " && " + Quote(INDEMNITY_BINARY) +
                        " 2>/dev/null; exec sleep 600");
    ASSERT_TRUE(session.WaitForRow(21, "Press RETURN"));
    const int pid = session.ProgramPid("indemnity");
    ASSERT_GT(pid, 0);
    const ProcessHandle program(pid);
    ASSERT_TRUE(program.Valid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!program.Ended() && std::chrono::steady_clock::now() < deadline) {
      program.Signal(SIGHUP);
      program.Signal(SIGCONT);
    }
    EXPECT_TRUE(program.Ended());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace indemnity::e2e
