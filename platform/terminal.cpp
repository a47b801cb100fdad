// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "screen/control_codes.h"
#include "terminal/sequences.h"

namespace indemnity::platform {
namespace {

// What a crash handler needs to give the terminal back: fixed buffers, no allocation.
termios g_original;
volatile bool g_has_original = false;
char g_emergency[128];
volatile std::size_t g_emergency_size = 0;
int g_output = 1;

// How long output is still waited for once the run has been told to stop, and how long the
// restoring bytes are given at the end.
constexpr long long kStopWaitMs = 500;
constexpr long long kRestoreWaitMs = 300;

// The terminal's size, or nothing when it cannot be read.
bool WindowSize(int descriptor, winsize& size) {
  return ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
}

// The terminal's modes, set at once; a signal that interrupts the call does not stop it.
bool SetModes(const termios& modes) {
  for (;;) {
    if (::tcsetattr(0, TCSANOW, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

void Terminal::RestoreInHaste() {
  if (!g_has_original) return;
  g_has_original = false;
  ssize_t ignored = ::write(g_output, g_emergency, g_emergency_size);
  (void)ignored;
  ::tcsetattr(0, TCSANOW, &g_original);
}

std::unique_ptr<Terminal> Terminal::Open(const TerminalCapabilities& capabilities, Signals& signals,
                                         std::string& error) {
  if (!::isatty(0) || !::isatty(1)) {
    error = "indemnity needs a terminal: standard input and output must both be one";
    return nullptr;
  }
  if (!capabilities.cursor_addressing) {
    error = "indemnity needs a terminal that can place its cursor; TERM names one that cannot";
    return nullptr;
  }
  winsize size{};
  if (WindowSize(1, size) && (size.ws_col < kColumns || size.ws_row < kWindowRows)) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "indemnity needs a terminal of at least 80 columns and 24 rows; this one has "
                  "%d columns and %d rows: make the window at least 80 columns by 24 rows",
                  size.ws_col, size.ws_row);
    error = text;
    return nullptr;
  }
  termios original{};
  if (::tcgetattr(0, &original) != 0) {
    error = std::string("indemnity cannot set up the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(capabilities, signals));
  if (!terminal->Start(original, error)) return nullptr;
  return terminal;
}

bool Terminal::Start(const termios& original, std::string& error) {
  original_ = original;
  Resized();
  if (!signals_.Watch(RestoreInHaste, error)) return false;

  // Keys arrive one by one, unechoed, and none of them signals: the Break key (Ctrl-\) is read
  // from the key stream, so that no other process of the terminal's sees it. Ctrl-C, Ctrl-Z,
  // Ctrl-S and the rest are ordinary codes.
  termios raw = original;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK | BRKINT);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_ = raw;
  if (!SetModes(raw_)) {
    error = std::string("indemnity cannot set up the terminal: ") + std::strerror(errno);
    signals_.Unwatch();
    return false;
  }
  g_original = original;
  g_has_original = true;
  restored_ = false;

  // Output goes through a file description of our own, non-blocking, so that a terminal that
  // stops taking output is waited for in poll, where signals are seen; whatever an earlier
  // program left set on the shared description (O_NONBLOCK, say) makes no difference.
  char name[256];
  if (::ttyname_r(1, name, sizeof name) == 0) {
    const int own = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own >= 0) output_ = own;
  }
  g_output = output_;

  // The hidden cursor is shown again at the very end, once it stands where it belongs.
  std::string start;
  if (capabilities_.cursor_visibility) start += sequence::kDectcemReset;
  start += sequence::kDecawmReset;
  start += capabilities_.keypad_on;
  Write(start);
  undo_ = {std::string(sequence::kDecawmSet), capabilities_.keypad_off};
  UpdateEndBytes();
  return true;
}

void Terminal::Resized() {
  winsize size{};
  if (WindowSize(1, size)) rows_ = size.ws_row;
  UpdateEndBytes();
}

void Terminal::Resume() {
  if (!SetModes(raw_)) {
    gone_ = true;  // the terminal cannot be taken again: the run ends as if it had gone
    signals_.RaiseBreak();
    return;
  }
  std::string again;
  if (capabilities_.cursor_visibility) again += sequence::kDectcemReset;
  again += sequence::kDecawmReset;  // the repaint that follows sets the scroll region again
  again += capabilities_.keypad_on;
  Write(again);
}

void Terminal::Suspend() {
  WriteUntil(std::string_view(g_emergency, g_emergency_size), NowMs() + kRestoreWaitMs);
  SetModes(original_);
  // Stop for real. SIGSTOP, not SIGTSTP: a process group without a job-control shell above it
  // (sh -c in a terminal emulator) would have SIGTSTP discarded by the kernel.
  std::raise(SIGSTOP);
  Resume();  // the continue's own signal asks for the repaint
}

void Terminal::LimitScrollingToTheWindow() {
  // Setting the region homes the cursor: save and restore it around that.
  std::string region(sequence::kDecsc);
  region += sequence::kDecstbmWindow;
  region += sequence::kDecrc;
  Write(region);
  undo_.push_back(std::string(sequence::kDecstbmWhole));
  UpdateEndBytes();
}

void Terminal::ScreenDrawn() {
  if (end_cursor_ == EndCursor::kBelowScreen) return;
  end_cursor_ = EndCursor::kBelowScreen;
  UpdateEndBytes();
}

void Terminal::KeepCursorAt(int row, int column) {
  end_cursor_ = EndCursor::kAt;
  end_row_ = row;
  end_column_ = column;
  UpdateEndBytes();
}

// The undo list in reverse, then the cursor: below the screen once it has been drawn (row 25,
// always blank; on a terminal of 24 rows a fresh row after one scroll), so that what the shell
// writes next overwrites nothing; else where it was at start (the scroll-region reset moves it
// home, so it is saved around that).
void Terminal::UpdateEndBytes() {
  std::string bytes;
  if (capabilities_.colours) bytes += sequence::kSgrReset;
  if (end_cursor_ == EndCursor::kKept) bytes += sequence::kDecsc;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) bytes += *it;
  if (end_cursor_ == EndCursor::kKept) {
    bytes += sequence::kDecrc;
  } else if (end_cursor_ == EndCursor::kAt) {
    sequence::AppendCup(bytes, end_row_, end_column_);
  } else if (rows_ >= kRows) {
    sequence::AppendCup(bytes, kRows, 1);
  } else {
    sequence::AppendCup(bytes, rows_, 1);
    bytes += control::kLineFeed;
  }
  if (capabilities_.cursor_visibility) bytes += sequence::kDectcemSet;
  const std::size_t size = std::min(bytes.size(), sizeof g_emergency);
  g_emergency_size = 0;
  std::memcpy(g_emergency, bytes.data(), size);
  g_emergency_size = size;
}

void Terminal::WaitWritable(long long deadline, bool keys) {
  int timeout = -1;
  if (deadline != 0) timeout = static_cast<int>(std::max(0LL, deadline - NowMs()));
  pollfd waits[2] = {{output_, POLLOUT, 0}, {InputDescriptor(), POLLIN, 0}};
  const pollfd& out = waits[0];
  const int ready = Signals::Wait(std::span(waits, keys ? 2 : 1), timeout);
  const int wait_error = errno;
  // A wait that fails for any reason but a signal fails again: the terminal counts as gone.
  if (ready < 0 && wait_error != EINTR) gone_ = true;
  if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) gone_ = true;
}

void Terminal::WriteUntil(std::string_view bytes, long long deadline) {
  // The run's own output looks at the keys for a Break while the terminal takes no more; the
  // restoring bytes at the end leave the keys to whatever runs next.
  const bool keys = deadline == 0 && signals_.LooksAtKeys();
  bool waited = false;
  while (!bytes.empty() && !gone_) {
    const bool stopping = waited && keys ? signals_.LookForBreak() : signals_.BreakSignalled();
    if (stopping && stop_deadline_ == 0) stop_deadline_ = NowMs() + kStopWaitMs;
    long long limit = deadline;
    if (stop_deadline_ != 0) {
      const long long stop_limit = deadline == 0 ? stop_deadline_ : stop_deadline_ + kRestoreWaitMs;
      limit = limit == 0 ? stop_limit : std::min(limit, stop_limit);
    }
    const ssize_t n = ::write(output_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      gone_ = true;  // the terminal has gone; nothing more can be shown
      return;
    }
    if (limit != 0 && NowMs() >= limit) return;  // given up: the run is ending
    WaitWritable(limit, keys);
    waited = true;
  }
}

void Terminal::Write(std::string_view bytes) { WriteUntil(bytes, 0); }

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  WriteUntil(std::string_view(g_emergency, g_emergency_size), NowMs() + kRestoreWaitMs);
  // At once: waiting for the output to drain could wait for ever on a stalled terminal.
  SetModes(original_);
  g_has_original = false;
  if (output_ != 1) ::close(output_);
  output_ = 1;
  g_output = 1;
  // The break watch is removed; a late break signal can no longer change the exit status.
  signals_.Unwatch();
}

Terminal::~Terminal() { Restore(); }

}  // namespace indemnity::platform
