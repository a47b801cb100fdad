// SPDX-License-Identifier: MIT
// The real program started with little address space: just above what loading needs, it says
// why it cannot run and exits 1, with the terminal as it was and the keys typed ahead discarded,
// instead of aborting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace indemnity::e2e {
namespace {

struct Outcome {
  int wait_status = -1;
  std::string output;
  bool started = false;     // it reached its first screen
  bool modes_kept = false;  // the terminal's modes afterwards are those before
  int keys_left = -1;       // bytes still waiting in the terminal's input afterwards
};

// The program in a fresh 80x25 pseudo-terminal, its address space limited to `limit` bytes,
// with a key typed ahead; a Break ends it once its first screen is shown.
Outcome StartWithin(rlim_t limit) {
  Outcome outcome;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return outcome;
  const std::string name = ::ptsname(master);
  const int slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(slave, TIOCSWINSZ, &size);
  termios before{};
  ::tcgetattr(slave, &before);
  (void)!::write(master, "7", 1);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int tty = ::open(name.c_str(), O_RDWR);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    const rlimit address{limit, limit};
    ::setrlimit(RLIMIT_AS, &address);
    ::execl(INDEMNITY_BINARY, INDEMNITY_BINARY, static_cast<char*>(nullptr));
    ::_exit(126);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool answered = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, 20) > 0) {
      char bytes[512];
      const ssize_t n = ::read(master, bytes, sizeof bytes);
      if (n > 0) outcome.output.append(bytes, static_cast<std::size_t>(n));
    }
    if (!answered && outcome.output.find("\x1b[6n") != std::string::npos) {
      answered = true;  // where the cursor is, as a terminal answers
      (void)!::write(master, "\x1b[25;1R", 8);
    }
    if (!outcome.started && outcome.output.find("Press RETURN") != std::string::npos) {
      outcome.started = true;
      (void)!::write(master, "\x1c", 1);
    }
    if (::waitpid(child, &outcome.wait_status, WNOHANG) == child) break;
    outcome.wait_status = -1;
  }
  if (outcome.wait_status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  termios after{};
  ::tcgetattr(slave, &after);
  outcome.modes_kept = before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
                       before.c_oflag == after.c_oflag &&
                       std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  ::ioctl(slave, FIONREAD, &outcome.keys_left);
  ::close(slave);
  ::close(master);
  return outcome;
}

TEST(Memory, AStartWithoutEnoughMemorySaysWhyAndExitsOne) {
  // The least address space (to 16 KiB) in which the program starts.
  rlim_t low = 1 << 20, high = 1 << 30;
  ASSERT_TRUE(StartWithin(high).started);
  while (high - low > (16 << 10)) {
    const rlim_t middle = low + (high - low) / 2;
    (StartWithin(middle).started ? high : low) = middle;
  }
  // Below it, down to where the loader gives up: never an abort, and where the program itself
  // found too little, its message, status 1, the modes as they were and no key left over.
  int said_why = 0;
  for (rlim_t limit = high; limit > high - (1 << 20); limit -= 4 << 10) {
    const Outcome outcome = StartWithin(limit);
    SCOPED_TRACE(std::to_string(limit) + ": " + outcome.output);
    if (outcome.started) continue;
    EXPECT_EQ(outcome.output.find("terminate called"), std::string::npos);
    EXPECT_FALSE(WIFSIGNALED(outcome.wait_status) && WTERMSIG(outcome.wait_status) == SIGABRT);
    if (outcome.output.find("indemnity cannot run: not enough memory\r\n") == std::string::npos)
      continue;
    ++said_why;
    EXPECT_TRUE(WIFEXITED(outcome.wait_status) && WEXITSTATUS(outcome.wait_status) == 1);
    EXPECT_TRUE(outcome.modes_kept);
    EXPECT_EQ(outcome.keys_left, 0);
  }
  EXPECT_GT(said_why, 0) << "no limit reached the program's own start";
}

}  // namespace
}  // namespace indemnity::e2e
