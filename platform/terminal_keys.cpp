// SPDX-License-Identifier: MIT
#include "platform/terminal_keys.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>
#include <vector>

namespace indemnity::platform {
namespace {

constexpr int kEscapeDelayMs = 50;

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT}) sigaddset(&set, s);
  return set;
}

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, std::function<void()> on_resize)
    : terminal_(terminal), on_resize_(std::move(on_resize)) {
  if (::ioctl(terminal_.InputDescriptor(), FIONREAD, &cooked_left_) != 0) cooked_left_ = 0;
}

bool TerminalKeys::ReadInput(int timeout_ms) {
  // The watched signals are blocked from the flag test until ppoll unblocks them, so none can
  // slip in between and leave the wait asleep.
  const sigset_t watched = WatchedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &watched, &previous);
  if (BreakSignalled() || ResizeSignalled()) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  pollfd input{terminal_.InputDescriptor(), POLLIN, 0};
  timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &limit, &previous);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (ready < 0) return false;
  std::vector<Key> keys;
  if (ready == 0) {
    parser_.Timeout(keys);
  } else {
    unsigned char bytes[256];
    const ssize_t n = ::read(terminal_.InputDescriptor(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
      RaiseBreak();  // the terminal has gone: end the run as a break would
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (cooked_left_ > 0) {
        --cooked_left_;
        if (bytes[i] == '\n') bytes[i] = '\r';
      }
      parser_.Feed(bytes[i], keys);
    }
  }
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  return true;
}

std::optional<Key> TerminalKeys::WaitForKey() {
  while (keys_.empty()) {
    if (ReadInput(parser_.Pending() ? kEscapeDelayMs : -1)) continue;
    // A break goes back to the caller's check; a window change is dealt with here.
    if (BreakSignalled()) return std::nullopt;
    if (TakeResize() && on_resize_) on_resize_();
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeys::DiscardWaiting() {
  ::tcflush(terminal_.InputDescriptor(), TCIFLUSH);
  cooked_left_ = 0;
  keys_.clear();
  parser_.Reset();
}

std::optional<CursorReport> TerminalKeys::QueryCursor(int timeout_ms) {
  terminal_.Write("\x1b[6n");
  const long long deadline = NowMs() + timeout_ms;
  for (;;) {
    if (auto report = parser_.TakeCursorReport()) return report;
    const long long left = deadline - NowMs();
    if (left <= 0 || BreakSignalled()) return std::nullopt;
    ReadInput(static_cast<int>(left));
  }
}

}  // namespace indemnity::platform
