// SPDX-License-Identifier: MIT
#include "platform/port_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "frame/program_end.h"
#include "platform/signals.h"

namespace indemnity::platform {
namespace {

// Milliseconds for poll: one slice at most, at least 1 while any time is left.
int SliceMs(Clock::duration left) {
  // Rounded up, since 0.3 ms cut to 0 would make poll return at once and the caller spin until the
  // deadline; 250 ms is clamped to 100.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left);
  return static_cast<int>(
      std::clamp<std::chrono::milliseconds::rep>(ms.count(), 1, kPortWaitSlice.count()));
}

// EINTR counts as a wait, so the caller's loop comes round to AttendSignals and acts on the signal
// that interrupted it.
bool MustWait(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

std::string WaitInWords(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  if (ms == 1000) return "1 second";
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " seconds";
  // Rounds to the nearest tenth: 1250 gives 13, then "1.3"; 500 gives 5, padded to "05" so that
  // the point has a digit before it, "0.5".
  std::string tenths = std::to_string((ms + 50) / 100);
  if (tenths.size() < 2) tenths.insert(0, "0");
  return tenths.insert(tenths.size() - 1, ".") + " seconds";
}

PortWait SignalledPortWait(std::function<void()> on_wake) {
  Signals& signals = Signals::Process();
  return PortWait{kPortTimeOut, [&signals] { return signals.StopSignalled(); },
                  [&signals] { return signals.LookForBreak(); },
                  [&signals] { return signals.WakeSignalled(); }, std::move(on_wake)};
}

void EndRunIfStopRequested(const PortWait& wait) {
  if (wait.stop_requested && wait.stop_requested()) throw ProgramEndRequested{};
}

void AttendSignals(const PortWait& wait, Clock::time_point& deadline) {
  EndRunIfStopRequested(wait);
  // An empty std::function throws when called, and a default PortWait leaves these empty.
  if (!wait.woken || !wait.on_wake || !wait.woken()) return;
  const auto before = Clock::now();
  wait.on_wake();
  deadline += Clock::now() - before;
  // A request to go may have arrived while on_wake ran, perhaps with the process stopped, so it is
  // looked for again before the next slice.
  EndRunIfStopRequested(wait);
}

bool WaitReadable(int fd, const PortWait& wait, Clock::time_point& deadline) {
  for (;;) {
    AttendSignals(wait, deadline);
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    pollfd readable{fd, POLLIN, 0};
    // A hang-up or an error also makes poll positive, so true does not promise data. A slice run
    // out (0) or a signal (-1) goes round again.
    if (::poll(&readable, 1, SliceMs(left)) > 0) return true;
  }
}

void DefaultSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (signal_number != SIGKILL && signal_number != SIGSTOP)
      ::sigaction(signal_number, &action, nullptr);
  // Unblocked only after the actions are reset: a signal already pending is delivered here and
  // must meet the default action, not an inherited handler.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void SleepSlice(Clock::duration left) { ::poll(nullptr, 0, SliceMs(left)); }

int WriteByteWithin(int fd, std::uint8_t byte, const PortWait& wait) {
  auto deadline = Clock::now() + wait.limit;
  // Set when poll has just reported room; a refusal straight after it leads to a sleep, because
  // polling again would return at once and spin.
  bool said_ready = false;
  for (;;) {
    AttendSignals(wait, deadline);
    const ssize_t n = ::write(fd, &byte, 1);
    if (n == 1) return 0;
    // A write of 0 bytes sets no errno, so a fixed error is returned instead of a stale value.
    if (n == 0) return EIO;
    if (!MustWait(errno)) return errno;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ETIMEDOUT;
    if (said_ready) {
      // A device that polls as writable and still refuses the byte: look again a slice later.
      SleepSlice(left);
      said_ready = false;
      continue;
    }
    pollfd port{fd, POLLOUT, 0};
    said_ready = ::poll(&port, 1, SliceMs(left)) > 0;
  }
}

int OpenWithin(int directory, const char* name, int flags, mode_t mode, const PortWait& wait) {
  auto deadline = Clock::now() + wait.limit;
  for (;;) {
    AttendSignals(wait, deadline);
    // With O_NONBLOCK, opening a FIFO for writing without a reader fails with ENXIO instead of
    // blocking beyond the reach of the deadline.
    const int fd = ::openat(directory, name, flags | O_NONBLOCK, mode);
    if (fd >= 0) return fd;
    // ENXIO: a FIFO that nobody reads yet; EBUSY: a device in use.
    if (errno != ENXIO && errno != EBUSY && errno != EINTR) return -1;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      errno = ETIMEDOUT;
      return -1;
    }
    SleepSlice(left);
  }
}

}  // namespace indemnity::platform
