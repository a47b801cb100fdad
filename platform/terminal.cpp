// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/terminal_sequences.h"

namespace indemnity::platform {
namespace {

volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_resize = 0;
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_suspend = 0;

// What a crash handler needs to give the terminal back: fixed buffers, no allocation.
termios g_original;
bool g_has_original = false;
char g_emergency[128];
volatile std::size_t g_emergency_size = 0;
int g_output = 1;

// How long output is still waited for once the run has been told to stop, and how long the
// restoring bytes are given at the end.
constexpr long long kStopWaitMs = 500;
constexpr long long kRestoreWaitMs = 300;
// How long a window asked to grow is given to do so.
constexpr long long kResizeWaitMs = 1000;

void OnBreak(int) { g_break = 1; }
// SIGTERM and SIGHUP: a break, and a request to go that also ends a wait on the printer.
void OnStop(int) {
  g_break = 1;
  g_stop = 1;
}
void OnResize(int) { g_resize = 1; }
void OnContinue(int) {
  g_continued = 1;
  g_resize = 1;
}
// Only recorded: the main thread gives the terminal back and stops, between two frames.
void OnSuspend(int) { g_suspend = 1; }

void OnCrash(int signal_number) {
  if (g_has_original) {
    ssize_t ignored = ::write(g_output, g_emergency, g_emergency_size);
    (void)ignored;
    ::tcsetattr(0, TCSANOW, &g_original);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait for a key wakes for a break
  ::sigaction(signal_number, &action, nullptr);
}

bool TooSmall(int descriptor, winsize& size) {
  return ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && (size.ws_col < 80 || size.ws_row < 25);
}

void SleepMs(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  ::nanosleep(&pause, nullptr);
}

}  // namespace

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP})
    sigaddset(&set, s);
  return set;
}

bool BreakSignalled() { return g_break != 0; }
bool StopSignalled() { return g_stop != 0; }
bool TakeContinued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}
bool TakeSuspend() {
  if (g_suspend == 0) return false;
  g_suspend = 0;
  return true;
}
void RaiseBreak() { g_break = 1; }
bool ResizeSignalled() { return g_resize != 0; }
bool WakeSignalled() { return g_resize != 0 || g_continued != 0 || g_suspend != 0; }
bool TakeResize() {
  if (g_resize == 0) return false;
  g_resize = 0;
  return true;
}

bool SignalBreakFlag::TakePending() {
  if (g_break == 0) return false;
  g_break = 0;
  return true;
}

std::unique_ptr<Terminal> Terminal::Open(std::string& error) {
  if (!::isatty(0) || !::isatty(1)) {
    error = "indemnity needs a terminal: standard input and output must both be one";
    return nullptr;
  }
  winsize size{};
  if (TooSmall(1, size)) {
    // Many terminals grow on request; give the window a moment to do it.
    const std::string ask =
        sequence::ResizeWindow(std::max<int>(size.ws_row, 25), std::max<int>(size.ws_col, 80));
    ssize_t ignored = ::write(1, ask.data(), ask.size());
    (void)ignored;
    const long long deadline = NowMs() + kResizeWaitMs;
    while (TooSmall(1, size) && NowMs() < deadline) SleepMs(20);
  }
  if (TooSmall(1, size)) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "indemnity needs a terminal of at least 80 columns and 25 rows; this one has "
                  "%d columns and %d rows: make the window at least 80 columns by 25 rows",
                  size.ws_col, size.ws_row);
    error = text;
    return nullptr;
  }
  termios original{};
  if (::tcgetattr(0, &original) != 0) {
    error = std::string("indemnity cannot set up the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal());
  terminal->Start(original);
  return terminal;
}

void Terminal::Start(const termios& original) {
  original_ = original;
  g_original = original;
  g_has_original = true;

  // Output goes through a file description of our own, non-blocking, so that a terminal that
  // stops taking output is waited for in poll, where signals are seen; whatever an earlier
  // program left set on the shared description (O_NONBLOCK, say) makes no difference.
  char name[256];
  if (::ttyname_r(1, name, sizeof name) == 0) {
    const int own = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own >= 0) output_ = own;
  }
  g_output = output_;

  Handle(SIGQUIT, OnBreak);
  Handle(SIGINT, OnBreak);
  Handle(SIGTERM, OnStop);
  ::sigaction(SIGHUP, nullptr, &hang_up_at_start_);
  Handle(SIGHUP, OnStop);
  Handle(SIGWINCH, OnResize);
  Handle(SIGCONT, OnContinue);
  Handle(SIGTSTP, OnSuspend);
  std::signal(SIGPIPE, SIG_IGN);
  for (const int crash : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) Handle(crash, OnCrash);

  // Keys arrive one by one, unechoed; only the quit character (Ctrl-\) still signals, and it
  // keeps the keys typed ahead. Ctrl-C, Ctrl-Z, Ctrl-S and the rest are ordinary codes.
  termios raw = original;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK | BRKINT);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cflag |= CS8;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = 0x1C;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_ = raw;
  ::tcsetattr(0, TCSADRAIN, &raw_);

  // The hidden cursor is shown again at the very end, once it stands where it belongs.
  std::string start(sequence::kHideCursor);
  start += sequence::kNoAutoWrap;
  Write(start);
  undo_ = {std::string(sequence::kAutoWrap)};
  UpdateEndBytes();
}

void Terminal::Resume() {
  ::tcsetattr(0, TCSANOW, &raw_);
  std::string again(sequence::kHideCursor);
  again += sequence::kNoAutoWrap;  // the repaint that follows sets the scroll region again
  Write(again);
}

void Terminal::Suspend() {
  WriteUntil(std::string_view(g_emergency, g_emergency_size), NowMs() + kRestoreWaitMs);
  ::tcsetattr(0, TCSANOW, &original_);
  // Stop for real. SIGSTOP, not SIGTSTP: a process group without a job-control shell above it
  // (sh -c in a terminal emulator) would have SIGTSTP discarded by the kernel.
  std::raise(SIGSTOP);
  Resume();
  g_resize = 1;  // repaint
}

void Terminal::LimitScrollingToTheWindow() {
  // Setting the region homes the cursor: save and restore it around that.
  std::string region(sequence::kSaveCursor);
  region += sequence::kWindowScrollRegion;
  region += sequence::kRestoreCursor;
  Write(region);
  undo_.push_back(std::string(sequence::kWholeScrollRegion));
  UpdateEndBytes();
}

void Terminal::SetFinalCursor(int row, int column) {
  final_known_ = true;
  final_row_ = row;
  final_column_ = column;
  UpdateEndBytes();
}

// The undo list in reverse, then the cursor: placed where the text screen's cursor is, or, when
// nothing was drawn, kept where it was across the scroll-region reset (which moves it home).
void Terminal::UpdateEndBytes() {
  std::string bytes(sequence::kResetColours);
  if (!final_known_) bytes += sequence::kSaveCursor;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) bytes += *it;
  if (final_known_)
    sequence::AppendCursorPosition(bytes, final_row_, final_column_);
  else
    bytes += sequence::kRestoreCursor;
  bytes += sequence::kShowCursor;
  const std::size_t size = std::min(bytes.size(), sizeof g_emergency);
  g_emergency_size = 0;
  std::memcpy(g_emergency, bytes.data(), size);
  g_emergency_size = size;
}

void Terminal::WaitWritable(long long deadline) {
  const sigset_t watched = WatchedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &watched, &previous);
  int timeout = -1;
  if (deadline != 0) timeout = static_cast<int>(std::max(0LL, deadline - NowMs()));
  pollfd out{output_, POLLOUT, 0};
  timespec limit{timeout / 1000, (timeout % 1000) * 1000000L};
  const int ready = ::ppoll(&out, 1, timeout < 0 ? nullptr : &limit, &previous);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) gone_ = true;
}

void Terminal::WriteUntil(std::string_view bytes, long long deadline) {
  while (!bytes.empty() && !gone_) {
    if (BreakSignalled() && stop_deadline_ == 0) stop_deadline_ = NowMs() + kStopWaitMs;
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
    WaitWritable(limit);
  }
}

void Terminal::Write(std::string_view bytes) { WriteUntil(bytes, 0); }

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  WriteUntil(std::string_view(g_emergency, g_emergency_size), NowMs() + kRestoreWaitMs);
  // At once: waiting for the output to drain could wait for ever on a stalled terminal.
  ::tcsetattr(0, TCSANOW, &original_);
  g_has_original = false;
  if (output_ != 1) ::close(output_);
  output_ = 1;
  g_output = 1;
  // The break watch is removed; a late break signal can no longer change the exit status.
  std::signal(SIGTSTP, SIG_DFL);
  for (const int watched : {SIGQUIT, SIGINT, SIGTERM, SIGWINCH, SIGCONT})
    std::signal(watched, SIG_IGN);
  // A hang-up does again what it did before the run: normally it ends the process. When the
  // shell of a closed terminal exits, the kernel sends the terminal's last foreground process
  // group, ours, SIGHUP and then SIGCONT, at any moment of our own exit. That SIGCONT cancels
  // the stop a ptrace attach waits for: the sanitizer build's leak check at exit attaches to
  // this process and then waits for ever, while this process busy-waits for it. With SIGHUP
  // ignored, nothing but SIGKILL would end it; with SIGHUP's default action the pair ends it.
  ::sigaction(SIGHUP, &hang_up_at_start_, nullptr);
}

Terminal::~Terminal() { Restore(); }

}  // namespace indemnity::platform
