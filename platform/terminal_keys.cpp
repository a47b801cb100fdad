// SPDX-License-Identifier: MIT
#include "platform/terminal_keys.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "terminal/sequences.h"

namespace indemnity::platform {
namespace {

constexpr int kEscapeDelayMs = 50;
// Ctrl-\, the Break key: never a key of the line.
constexpr unsigned char kBreakByte = 0x1C;
// How many reads one look at the keys typed ahead takes at most.
constexpr int kReadsPerLook = 16;

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, Signals& signals, const TerminalCharset& charset,
                           std::function<void()> before_wait, std::function<void()> on_wake)
    : terminal_(terminal),
      signals_(signals),
      before_wait_(std::move(before_wait)),
      on_wake_(std::move(on_wake)) {
  parser_.UseCharset(&charset);
  if (::ioctl(terminal_.InputDescriptor(), FIONREAD, &cooked_left_) != 0) cooked_left_ = 0;
  signals_.LookAtKeysWith([this] { TakeTypedAhead(); });
}

TerminalKeys::~TerminalKeys() { signals_.LookAtKeysWith(nullptr); }

bool TerminalKeys::ReadInput(int timeout_ms) {
  pollfd input{terminal_.InputDescriptor(), POLLIN, 0};
  const int ready = Signals::Wait(std::span(&input, 1), timeout_ms, [this] {
    return !signals_.BreakSignalled() && !signals_.WakeSignalled();
  });
  const int wait_error = errno;
  // A wait that fails for any reason but a signal would fail again at once, for ever.
  if (ready < 0 && wait_error != EINTR) signals_.RaiseBreak();
  // A break that came in the same wake-up as input wins: the input was typed after it.
  if (ready < 0 || signals_.BreakSignalled()) return false;
  if (ready > 0) return TakeBytes();
  std::vector<Key> keys;
  parser_.Timeout(keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  return true;
}

bool TerminalKeys::TakeBytes() {
  unsigned char bytes[256];
  const ssize_t n = ::read(terminal_.InputDescriptor(), bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (n <= 0) {
    signals_.RaiseBreak();  // the terminal has gone: end the run as a break would
    return false;
  }
  std::vector<Key> keys;
  // A sequence begun by bytes read longer than the escape delay ago (by a look between keys)
  // was not sent with these: an ESC alone is the Escape key.
  const long long now = NowMs();
  if (parser_.Pending() && now - last_read_ms_ >= kEscapeDelayMs) parser_.Timeout(keys);
  last_read_ms_ = now;
  bool broken = false;
  for (ssize_t i = 0; i < n && !broken; ++i) {
    if (cooked_left_ > 0) {
      --cooked_left_;
      if (bytes[i] == '\n') bytes[i] = '\r';
    }
    broken = bytes[i] == kBreakByte;
    if (!broken) parser_.Feed(bytes[i], keys);
  }
  if (auto report = parser_.TakeCursorReport()) {
    answer_ = report;
    answer_owed_ = false;
  }
  // The keys typed before the Break stay in the queue, for the break's discard to see.
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  if (broken) signals_.RaiseBreak();
  return !broken;
}

void TerminalKeys::TakeTypedAhead() {
  for (int reads = 0; reads < kReadsPerLook && !signals_.BreakSignalled(); ++reads) {
    pollfd input{terminal_.InputDescriptor(), POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || !TakeBytes()) return;
  }
}

std::optional<Key> TerminalKeys::WaitForKey() {
  while (keys_.empty()) {
    if (before_wait_) before_wait_();
    if (ReadInput(parser_.Pending() ? kEscapeDelayMs : -1)) continue;
    // A break goes back to the caller's check; the rest is dealt with here.
    if (signals_.BreakSignalled()) return std::nullopt;
    if (signals_.WakeSignalled() && on_wake_) on_wake_();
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

void TerminalKeys::AskCursor() {
  terminal_.Write(sequence::kDsrCursorPosition);
  answer_owed_ = true;
  asked_at_ = NowMs();
}

std::optional<CursorReport> TerminalKeys::SettleCursorQuery(int limit_ms) {
  while (answer_owed_) {
    const long long left = asked_at_ + limit_ms - NowMs();
    if (left <= 0) break;
    // Signals that come now have nothing left to stop; they only cut the wait short.
    if (!ReadInput(static_cast<int>(left)) &&
        (signals_.BreakSignalled() || signals_.WakeSignalled()))
      break;
  }
  return answer_;
}

}  // namespace indemnity::platform
