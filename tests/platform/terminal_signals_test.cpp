// SPDX-License-Identifier: MIT
// The signal dispositions the terminal layer leaves behind once it has given the terminal back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/terminal.h"

namespace indemnity::platform {
namespace {

// Runs `body` in a child process whose standard input and output are a fresh 80x25
// pseudo-terminal; the child's wait status, or -1 when it did not end within ten seconds.
int InTerminal(const std::function<int()>& body) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string slave_name = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (slave < 0 || ::ioctl(slave, TIOCSWINSZ, &size) != 0 || ::dup2(slave, 0) < 0 ||
        ::dup2(slave, 1) < 0)
      ::_exit(100);
    ::_exit(body());
  }
  // Read what the child sends so that it never waits on a full terminal.
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd output{master, POLLIN, 0};
    if (::poll(&output, 1, 20) > 0) {
      char bytes[256];
      (void)!::read(master, bytes, sizeof bytes);
    }
    if (::waitpid(child, &status, WNOHANG) == child) break;
    status = -1;
  }
  if (status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(master);
  return status;
}

int ExitStatus(int wait_status) {
  return wait_status != -1 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

bool Disposition(int signal_number, void (*handler)(int)) {
  struct sigaction now {};
  ::sigaction(signal_number, nullptr, &now);
  return now.sa_handler == handler;
}

// Bit 0: the terminal opened; bit 1: a hang-up is back as it was before; bit 2: the break
// signals are ignored.
int RunAndRestore(void (*hang_up_before)(int)) {
  ::signal(SIGHUP, hang_up_before);
  std::string error;
  auto terminal = Terminal::Open(error);
  if (!terminal) return 0;
  terminal->Restore();
  int result = 1;
  if (Disposition(SIGHUP, hang_up_before)) result |= 2;
  if (Disposition(SIGINT, SIG_IGN) && Disposition(SIGQUIT, SIG_IGN) &&
      Disposition(SIGTERM, SIG_IGN))
    result |= 4;
  return result;
}

// The shell of a closed terminal sends a hang-up and a continue as it exits, at any point of
// this program's exit: the hang-up must still be able to end the process then (under the
// sanitizers, a continue at that moment leaves the exit-time leak check waiting for ever).
TEST(TerminalSignals, AfterTheRunAHangUpDoesWhatItDidBefore) {
  EXPECT_EQ(ExitStatus(InTerminal([] { return RunAndRestore(SIG_DFL); })), 7);
  // Started with hang-ups ignored (nohup): they stay ignored.
  EXPECT_EQ(ExitStatus(InTerminal([] { return RunAndRestore(SIG_IGN); })), 7);
}

TEST(TerminalSignals, AHangUpAfterTheRunEndsTheProcess) {
  const int status = InTerminal([] {
    std::string error;
    auto terminal = Terminal::Open(error);
    if (!terminal) return 1;
    terminal->Restore();
    ::raise(SIGHUP);
    return 2;  // still here: the hang-up was ignored
  });
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "wait status " << status;
}

}  // namespace
}  // namespace indemnity::platform
