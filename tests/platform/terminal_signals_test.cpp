// SPDX-License-Identifier: MIT
// The terminal layer in a pseudo-terminal of its own: the signal dispositions it sets and leaves
// behind, where it leaves the cursor, and a wait for keys that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/port_wait.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"

namespace indemnity::platform {
namespace {

// Runs `body` in a child process whose standard input and output are a fresh pseudo-terminal of
// `columns` x `rows`; the child's wait status, or -1 when it did not end within ten seconds.
// What the child sent to the terminal goes to `sent`; `typed` is typed on it once the child has
// sent its first bytes (the terminal is then in the program's modes).
int InTerminal(const std::function<int()>& body, int columns = 80, int rows = 25,
               std::string* sent = nullptr, const std::string& typed = "") {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string slave_name = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (slave < 0 || ::ioctl(slave, TIOCSWINSZ, &size) != 0 || ::dup2(slave, 0) < 0 ||
        ::dup2(slave, 1) < 0)
      ::_exit(100);
    ::_exit(body());
  }
  // Read what the child sends so that it never waits on a full terminal.
  int status = -1;
  bool to_type = !typed.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd output{master, POLLIN, 0};
    if (::poll(&output, 1, 20) > 0) {
      char bytes[256];
      const ssize_t n = ::read(master, bytes, sizeof bytes);
      if (sent != nullptr && n > 0) sent->append(bytes, static_cast<std::size_t>(n));
      if (n > 0 && to_type) to_type = ::write(master, typed.data(), typed.size()) < 0;
    }
    if (::waitpid(child, &status, WNOHANG) == child) break;
    status = -1;
  }
  if (status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // What is still on its way after the child's end.
  for (pollfd left{master, POLLIN, 0}; sent != nullptr && ::poll(&left, 1, 50) > 0;) {
    char bytes[256];
    const ssize_t n = ::read(master, bytes, sizeof bytes);
    if (n <= 0) break;
    sent->append(bytes, static_cast<std::size_t>(n));
  }
  ::close(master);
  return status;
}

std::unique_ptr<Terminal> OpenTerminal(const TerminalCapabilities& capabilities = {}) {
  std::string error;
  return Terminal::Open(capabilities, Signals::Process(), error);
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
  auto terminal = Terminal::Open({}, Signals::Process(), error);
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
    auto terminal = OpenTerminal();
    if (!terminal) return 1;
    terminal->Restore();
    ::raise(SIGHUP);
    return 2;  // still here: the hang-up was ignored
  });
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "wait status " << status;
}

// While the run goes on, a file-size limit makes a write fail (EFBIG, the printer's out of
// paper) instead of killing the process with the terminal still taken.
TEST(TerminalSignals, AFileSizeLimitFailsTheWriteInsteadOfKillingTheRun) {
  const int status = InTerminal([] {
    auto terminal = OpenTerminal();
    if (!terminal) return 1;
    return Disposition(SIGXFSZ, SIG_IGN) ? 0 : 2;
  });
  EXPECT_EQ(ExitStatus(status), 0);
}

TEST(TerminalSignals, HandlersOnlyRecordAndEachEventIsTakenOnce) {
  const int status = InTerminal([] {
    Signals& signals = Signals::Process();
    auto terminal = OpenTerminal();
    if (!terminal) return 1;
    ::raise(SIGWINCH);
    ::raise(SIGINT);
    if (!signals.WakeSignalled() || !signals.BreakSignalled() || signals.StopSignalled()) return 2;
    if (!signals.TakeResize() || signals.TakeResize() || signals.WakeSignalled()) return 3;
    ::raise(SIGTERM);
    if (!signals.StopSignalled() || !signals.TakeBreak() || signals.TakeBreak()) return 4;
    return 0;
  });
  EXPECT_EQ(ExitStatus(status), 0);
}

// A wait for keys that fails for good (here: no descriptor may be polled at all) ends the run as
// a terminal that has gone, instead of trying again for ever.
TEST(TerminalSignals, AWaitForKeysThatKeepsFailingEndsTheRun) {
  const int status = InTerminal([] {
    Signals& signals = Signals::Process();
    auto terminal = OpenTerminal();
    if (!terminal) return 1;
    rlimit usual{};
    ::getrlimit(RLIMIT_NOFILE, &usual);
    bool limited = false;
    // Only for the wait itself: the sanitizers' own checks need descriptors too.
    TerminalKeys keys(
        *terminal, signals, TerminalCharset(),
        [&] {
          const rlimit none{0, usual.rlim_max};
          limited = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
        },
        nullptr);
    const bool got_key = keys.WaitForKey().has_value();
    ::setrlimit(RLIMIT_NOFILE, &usual);
    if (!limited) return 2;
    if (got_key) return 3;
    return signals.BreakSignalled() ? 0 : 4;
  });
  EXPECT_EQ(ExitStatus(status), 0);
}

// The Break key (Ctrl-\) is read from the keys, by the break flag's look and by the printer's
// waits as by the wait for a key: it never signals (the terminal's signal characters are off),
// never enters the key queue, and the keys typed before it stay in the queue.
TEST(TerminalSignals, TheBreakKeyIsReadFromTheKeys) {
  enum Look { kBreakFlag, kPortWait, kWaitForKey };
  struct Case {
    const char* name;
    std::string typed;
    Look look;
    bool broken;
  };
  const Case cases[] = {
      {"no break, at the break flag", "12", kBreakFlag, false},
      {"no break, at a printer's wait", "12", kPortWait, false},
      {"a break at the break flag", "12\x1c", kBreakFlag, true},
      {"a break at a printer's wait", "12\x1c", kPortWait, true},
      {"a break in the wait for a key", "12\x1c", kWaitForKey, true},
      {"a break amid a sequence", "12\x1b[\x1c", kBreakFlag, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Look look = c.look;
    const bool broken = c.broken;
    const int status = InTerminal(
        [look, broken] {
          Signals& signals = Signals::Process();
          auto terminal = OpenTerminal();
          if (!terminal) return 1;
          termios modes{};
          if (::tcgetattr(0, &modes) != 0 || (modes.c_lflag & ISIG) != 0) return 2;
          // Set once the break has been looked for: the wait would sleep, the queue is empty.
          bool emptied = false;
          std::function<void()> at_sleep;
          TerminalKeys keys(
              *terminal, signals, TerminalCharset(), [&] { at_sleep ? at_sleep() : void(); },
              nullptr);
          pollfd input{0, POLLIN, 0};
          if (::poll(&input, 1, 5000) != 1) return 3;
          ::poll(nullptr, 0, 50);  // the rest of what was typed
          bool found = false;
          if (look == kBreakFlag) {
            SignalBreakFlag flag(signals);
            found = flag.TakePending();
          } else if (look == kPortWait) {
            found = SignalledPortWait().break_struck();
            signals.TakeBreak();
          } else {
            // A Break typed with keys wins over them: the wait stops for the break at once.
            found = !keys.WaitForKey().has_value() && signals.TakeBreak();
          }
          if (found != broken) return 4;
          // The keys typed before the Break are in the queue, in order, and nothing after them.
          at_sleep = [&] {
            emptied = true;
            signals.RaiseBreak();
          };
          if (keys.WaitForKey() != Key{'1', 0} || keys.WaitForKey() != Key{'2', 0}) return 5;
          if (emptied || keys.WaitForKey().has_value() || !emptied) return 6;
          return 0;
        },
        80, 25, nullptr, c.typed);
    EXPECT_EQ(ExitStatus(status), 0);
  }
}

// Once the screen is drawn the run ends with the cursor below it: at row 25, column 1, or on a
// terminal of 24 rows on a fresh row after one scroll; the cursor is shown again last.
TEST(TerminalEnd, TheCursorEndsBelowTheScreen) {
  struct Case {
    int rows;
    std::string ending;
  };
  const Case cases[] = {
      {25, "\x1b[25H\x1b[?25h"}, {24, "\x1b[24H\n\x1b[?25h"}, {30, "\x1b[25H\x1b[?25h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::string output;
    const int status = InTerminal(
        [] {
          auto terminal = OpenTerminal();
          if (!terminal) return 1;
          terminal->LimitScrollingToTheWindow();
          terminal->ScreenDrawn();
          terminal->Restore();
          return 0;
        },
        80, c.rows, &output);
    EXPECT_EQ(ExitStatus(status), 0);
    ASSERT_GE(output.size(), c.ending.size());
    EXPECT_EQ(output.substr(output.size() - c.ending.size()), c.ending);
    EXPECT_NE(output.find("\x1b[0m\x1b[r\x1b[?1l\x1b>\x1b[?7h"), std::string::npos) << output;
  }
}

// Every byte of the start and of the end: each mode set at the start is undone at the end, the
// keypad's application mode too where the entry has it (the Linux console's has none).
TEST(TerminalEnd, TheStartAndEndBytesExactly) {
  TerminalCapabilities linux_console;
  linux_console.keypad_on.clear();
  linux_console.keypad_off.clear();
  TerminalCapabilities rxvt;
  rxvt.keypad_on = "\x1b=";
  rxvt.keypad_off = "\x1b>";
  struct Case {
    const char* name;
    TerminalCapabilities capabilities;
    std::string keypad_on, keypad_off;
  };
  const Case cases[] = {
      {"xterm", {}, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
      {"linux", linux_console, "", ""},
      {"rxvt", rxvt, "\x1b=", "\x1b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    const TerminalCapabilities capabilities = c.capabilities;
    const int status = InTerminal(
        [&capabilities] {
          auto terminal = OpenTerminal(capabilities);
          if (!terminal) return 1;
          terminal->LimitScrollingToTheWindow();
          terminal->ScreenDrawn();
          terminal->Restore();
          return 0;
        },
        80, 25, &output);
    EXPECT_EQ(ExitStatus(status), 0);
    const std::string start = "\x1b[?25l\x1b[?7l" + c.keypad_on;  // cursor hidden, no wrap
    const std::string region =
        "\x1b"
        "7"
        "\x1b[1;24r"
        "\x1b"
        "8";  // the cursor kept
    const std::string end = "\x1b[0m\x1b[r" + c.keypad_off + "\x1b[?7h\x1b[25H\x1b[?25h";
    EXPECT_EQ(output, start + region + end);
  }
}

// 80x24 is enough; a column or a row less is refused before anything is sent.
TEST(TerminalEnd, AWindowBelow80x24IsRefusedUntouched) {
  struct Case {
    int columns, rows;
    int status;
  };
  for (const Case& c : {Case{80, 24, 0}, Case{79, 24, 1}, Case{80, 23, 1}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    std::string output;
    const int status = InTerminal(
        [] {
          std::string error;
          auto terminal = Terminal::Open({}, Signals::Process(), error);
          if (terminal) return 0;
          return error.find("at least 80 columns and 24 rows") != std::string::npos ? 1 : 2;
        },
        c.columns, c.rows, &output);
    EXPECT_EQ(ExitStatus(status), c.status);
    if (c.status != 0) {
      EXPECT_EQ(output, "");
    }
  }
}

// Without colours or a hidden cursor in the terminal's entry, neither is sent at the start or
// the end; a terminal that cannot place its cursor is refused.
TEST(TerminalEnd, WhatTheEntryLacksIsNotSent) {
  std::string output;
  const int status = InTerminal(
      [] {
        TerminalCapabilities vt100;
        vt100.colours = vt100.cursor_visibility = false;
        std::string error;
        auto terminal = Terminal::Open(vt100, Signals::Process(), error);
        if (!terminal) return 1;
        terminal->ScreenDrawn();
        terminal->Restore();
        TerminalCapabilities dumb;
        dumb.cursor_addressing = false;
        return Terminal::Open(dumb, Signals::Process(), error) ? 2 : 0;
      },
      80, 25, &output);
  EXPECT_EQ(ExitStatus(status), 0);
  EXPECT_EQ(output, "\x1b[?7l\x1b[?1h\x1b=\x1b[?1l\x1b>\x1b[?7h\x1b[25H");
}

}  // namespace
}  // namespace indemnity::platform
