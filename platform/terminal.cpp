// SPDX-License-Identifier: MIT
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace indemnity::platform {
namespace {

volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_resize = 0;
volatile std::sig_atomic_t g_stop = 0;

// What a crash handler needs to give the terminal back: fixed buffers, no allocation.
termios g_original;
bool g_has_original = false;
char g_emergency[128];
volatile std::size_t g_emergency_size = 0;

volatile std::sig_atomic_t g_continued = 0;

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
void Handle(int signal_number, void (*handler)(int));

// Suspended from outside: the terminal is given back for the time being, then the process
// stops; once continued, it takes the terminal again and repaints.
void OnSuspend(int) {
  if (g_has_original) {
    ssize_t ignored = ::write(1, g_emergency, g_emergency_size);
    (void)ignored;
    ::tcsetattr(0, TCSADRAIN, &g_original);
  }
  // Stop for real: the default action, with the signal no longer blocked by this handler.
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  Handle(SIGTSTP, OnSuspend);
  g_continued = 1;
  g_resize = 1;
}

void OnCrash(int signal_number) {
  if (g_has_original) {
    ssize_t ignored = ::write(1, g_emergency, g_emergency_size);
    (void)ignored;
    ::tcsetattr(0, TCSAFLUSH, &g_original);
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

constexpr std::string_view kRestoreStart = "\x1b[0m";

}  // namespace

bool BreakSignalled() { return g_break != 0; }
bool StopSignalled() { return g_stop != 0; }
bool TakeContinued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}
void RaiseBreak() { g_break = 1; }
bool ResizeSignalled() { return g_resize != 0; }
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
  if (::ioctl(1, TIOCGWINSZ, &size) == 0 && (size.ws_col < 80 || size.ws_row < 25)) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "indemnity needs a terminal of at least 80 columns and 25 rows; this one has "
                  "%d columns and %d rows",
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
  Write("\x1b[?25l\x1b[?7l");
  undo_ = {"\x1b[?7h"};
  SetFinalCursor(1, 1);
}

void Terminal::Resume() {
  ::tcsetattr(0, TCSADRAIN, &raw_);
  Write("\x1b[?25l\x1b[?7l");  // the repaint that follows sets the scroll region again
}

void Terminal::LimitScrollingToTheWindow() {
  // Setting the region homes the cursor: save and restore it around that.
  Write(
      "\x1b"
      "7\x1b[1;24r\x1b"
      "8");
  undo_.push_back("\x1b[r");
  SetFinalCursor(final_row_, final_column_);
}

void Terminal::SetFinalCursor(int row, int column) {
  final_row_ = row;
  final_column_ = column;
  // The undo list in reverse, then the cursor (the scroll-region reset moves it home).
  std::string bytes(kRestoreStart);
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) bytes += *it;
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
  bytes += move;
  bytes += "\x1b[?25h";
  const std::size_t size = std::min(bytes.size(), sizeof g_emergency);
  g_emergency_size = 0;
  std::memcpy(g_emergency, bytes.data(), size);
  g_emergency_size = size;
}

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(1, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone; nothing more can be shown
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  Write(std::string_view(g_emergency, g_emergency_size));
  ::tcsetattr(0, TCSADRAIN, &original_);
  g_has_original = false;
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
