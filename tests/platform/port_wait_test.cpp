// SPDX-License-Identifier: MIT
#include "platform/port_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "files.h"
#include "frame/printer_channel.h"
#include "frame/program_end.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Makes a printer port wait on something that does not take its bytes, and checks what ends the
// wait. A named pipe stands for the printer: without a reader the port waits in its open, with an
// idle one in its writes. A shell command that does not end holds up Finish instead. The callbacks
// from Wait() read the fixture's two flags, which helper threads set while the test thread is
// blocked in the port, so each helper is joined before its round ends.
constexpr milliseconds kShortTimeOut{300};

class PortWaitTest : public ::testing::Test {
 protected:
  PortWaitTest()
      : dir(fs::temp_directory_path() / ("indemnity-wait-" + std::to_string(::getpid()))),
        fifo(dir / "printer") {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::mkfifo(fifo.c_str(), 0600);
  }
  ~PortWaitTest() override {
    if (reader >= 0) ::close(reader);
    fs::remove_all(dir);
  }
  PortWait Wait() {
    return PortWait{.limit = kShortTimeOut,
                    .stop_requested = [this] { return stop.load(); },
                    .break_struck = [this] { return brk.load(); }};
  }
  // A reader that never reads, with the smallest pipe: the port's writes soon stay untaken.
  void OpenIdleReader() {
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
  }
  // Sends bytes until the first fault: its error number and the bytes taken before it.
  static std::pair<int, int> SendUntilFault(PrinterPort& port, int most) {
    for (int sent = 0; sent < most; ++sent)
      if (const int error = PortError(port.Send('x')); error != 0) return {error, sent};
    return {0, most};
  }

  // `dir` must stay declared before `fifo`, which is initialised from it.
  fs::path dir, fifo;
  int reader = -1;
  std::atomic<bool> stop{false}, brk{false};
};

TEST_F(PortWaitTest, AnOpenThatIsNotTakenTimesOut) {
  auto port = OpenPrinterPort(fifo.string(), Wait());
  const auto start = Clock::now();
  EXPECT_EQ(PortError(port->Send('x')), kDeviceTimeOutError);
  // A lower bound alone, since a loaded machine may take longer.
  EXPECT_GE(Clock::now() - start, kShortTimeOut);
  EXPECT_EQ(port->Explanation(), fifo.string() +
                                     " did not take the report for 0.3 seconds (a printer off "
                                     "line or busy, or nothing reading it)");
}

TEST(WaitInWords, SaysHowLongTheWaitWas) {
  EXPECT_EQ(WaitInWords(kPortTimeOut), "20 seconds");
  EXPECT_EQ(WaitInWords(milliseconds(1000)), "1 second");
  EXPECT_EQ(WaitInWords(milliseconds(500)), "0.5 seconds");
  // Halves round up: 2.25 becomes 2.3, where printf's "%.1f" would give 2.2.
  EXPECT_EQ(WaitInWords(milliseconds(2250)), "2.3 seconds");
}

TEST_F(PortWaitTest, AByteThatIsNotTakenTimesOut) {
  OpenIdleReader();
  auto port = OpenPrinterPort(fifo.string(), Wait());
  EXPECT_EQ(SendUntilFault(*port, 100000), std::make_pair(kDeviceTimeOutError, 4096));
}

TEST_F(PortWaitTest, APrinterThatComesOnLineInTimeTakesTheBytes) {
  auto port = OpenPrinterPort(fifo.string(), PortWait{.limit = milliseconds(5000)});
  std::string got;
  std::atomic<bool> printed{false};
  std::thread printer([&] {
    std::this_thread::sleep_for(milliseconds(200));
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    char buffer[64];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    printed = true;
  });
  for (const char c : std::string("report\r\n")) EXPECT_EQ(PortError(port->Send(c)), 0);
  EXPECT_EQ(PortError(port->Finish()), 0);
  // Where the port never opened, the printer still waits in its open: a writer that comes and
  // goes at once ends it, so that the test fails instead of waiting for ever.
  for (const auto give_up = Clock::now() + milliseconds(10000);
       !printed && Clock::now() < give_up;) {
    if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
      ::close(writer);
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(printed) << "the printer's end was never opened";
  printer.join();
  EXPECT_EQ(got, "report\r\n");
}

TEST_F(PortWaitTest, ABreakDoesNotEndTheWait) {
  // Set before the first byte, yet the result is still the time-out: Send's wait heeds `stop`, not
  // `brk`.
  brk = true;
  auto port = OpenPrinterPort(fifo.string(), Wait());
  EXPECT_EQ(PortError(port->Send('x')), kDeviceTimeOutError);
}

TEST_F(PortWaitTest, ARequestToGoEndsTheWaitAndTheRun) {
  for (const bool in_open : {true, false}) {
    SCOPED_TRACE(in_open ? "open" : "write");
    stop = false;
    if (!in_open && reader < 0) OpenIdleReader();
    auto port = OpenPrinterPort(
        fifo.string(),
        PortWait{.limit = milliseconds(20000), .stop_requested = [this] { return stop.load(); }});
    std::thread go([&] {
      std::this_thread::sleep_for(milliseconds(200));
      stop = true;
    });
    const auto start = Clock::now();
    EXPECT_THROW(SendUntilFault(*port, 100000), ProgramEndRequested);
    go.join();
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
  }
}

// A print command that saves its pid, reads the report and then does not end.
class HungCommandTest : public PortWaitTest {
 protected:
  // Runs before the base destructor removes the directory with the pid file. It ends a command
  // left running when a check failed early.
  ~HungCommandTest() override {
    const std::string pid = testing::Slurp(dir / "pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
  }
  std::unique_ptr<PrinterPort> Command() {
    // `exec` keeps the shell's process number, so the pid saved from $$ is also that of the sleep.
    // The sleep starts when cat sees the end of its input.
    return OpenPrinterPort("|echo $$ > '" + (dir / "pid").string() + "'; cat > '" +
                               (dir / "job").string() + "'; exec sleep 100",
                           Wait());
  }
};

TEST_F(HungCommandTest, TheWaitForItEndsAtABreakOrARequestToGo) {
  for (auto* flag : {&brk, &stop}) {
    brk = stop = false;
    auto port = Command();
    EXPECT_EQ(SendUntilFault(*port, 3), std::make_pair(0, 3));
    std::thread strike([&] {
      std::this_thread::sleep_for(milliseconds(200));
      *flag = true;
    });
    const auto start = Clock::now();
    EXPECT_EQ(PortError(port->Finish()), 0);
    strike.join();
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    // The command was left to finish with what it had.
    const int pid = std::stoi(testing::Slurp(dir / "pid"));
    // Signal 0 is not delivered; the call just tells whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0);
    EXPECT_EQ(testing::Slurp(dir / "job"), "xxx");
    ::kill(pid, SIGKILL);
    EXPECT_EQ(PortError(port->Finish()), 0);  // and is not waited for again
  }
}

// The one wait on an answer: readable, timed out, or ended by a request to go; a suspend in it
// is dealt with, and the time it took is not counted against the time-out.
TEST(WaitReadable, EndsOnAnswerTimeOutOrRequestToGoAndDealsWithASuspend) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::atomic<bool> woken = false, stop = false;
  int wakes = 0;
  const PortWait wait{.limit = kShortTimeOut,
                      .stop_requested = [&] { return stop.load(); },
                      .woken = [&] { return woken.load(); },
                      .on_wake =
                          [&] {
                            ++wakes;
                            woken = false;
                            std::this_thread::sleep_for(milliseconds(400));  // stopped a while
                          }};
  auto deadline = Clock::now() + milliseconds(300);
  const auto start = Clock::now();
  woken = true;
  EXPECT_FALSE(WaitReadable(ends[0], wait, deadline));
  const auto waited = Clock::now() - start;
  EXPECT_EQ(wakes, 1);
  EXPECT_GE(waited, milliseconds(700));  // the 300 ms of the wait and the 400 ms stopped
  EXPECT_LT(waited, milliseconds(1500));

  ASSERT_EQ(::write(ends[1], "a", 1), 1);
  deadline = Clock::now() + milliseconds(300);
  EXPECT_TRUE(WaitReadable(ends[0], wait, deadline));

  char byte;
  ASSERT_EQ(::read(ends[0], &byte, 1), 1);
  deadline = Clock::now() + milliseconds(20000);
  std::thread asker([&] {
    std::this_thread::sleep_for(milliseconds(200));
    stop = true;
  });
  const auto asked = Clock::now();
  EXPECT_THROW(WaitReadable(ends[0], wait, deadline), ProgramEndRequested);
  EXPECT_LT(Clock::now() - asked, milliseconds(1000));
  asker.join();
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace indemnity::platform
