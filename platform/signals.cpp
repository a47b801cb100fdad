// SPDX-License-Identifier: MIT
#include "platform/signals.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace indemnity::platform {
namespace {

Signals g_process;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

bool Set(int signal_number, void (*handler)(int), std::string& error) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait for a key wakes for a break
  if (::sigaction(signal_number, &action, nullptr) == 0) return true;
  error = std::string("indemnity cannot watch its signals: ") + std::strerror(errno);
  return false;
}

}  // namespace

Signals& Signals::Process() { return g_process; }

void Signals::OnBreak(int) { g_process.break_ = 1; }
// SIGTERM and SIGHUP: a break, and a request to go that also ends a wait on the printer.
void Signals::OnStop(int) {
  g_process.break_ = 1;
  g_process.stop_ = 1;
}
void Signals::OnResize(int) { g_process.resize_ = 1; }
void Signals::OnContinue(int) {
  g_process.continued_ = 1;
  g_process.resize_ = 1;
}
void Signals::OnSuspend(int) { g_process.suspend_ = 1; }
// The process dies: the terminal is given back first, then the signal does what it would have.
void Signals::OnCrash(int signal_number) {
  if (g_process.on_crash_ != nullptr) g_process.on_crash_();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

sigset_t Signals::Watched() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP})
    sigaddset(&set, s);
  return set;
}

int Signals::Wait(std::span<pollfd> descriptors, int timeout_ms,
                  const std::function<bool()>& go_on) {
  const sigset_t watched = Watched();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &watched, &previous);
  int ready = -1;
  int error = EINTR;
  if (!go_on || go_on()) {
    const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    ready = ::ppoll(descriptors.data(), descriptors.size(), timeout_ms < 0 ? nullptr : &limit,
                    &previous);
    error = errno;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return ready;
}

bool Signals::Watch(void (*on_crash)(), std::string& error) {
  on_crash_ = on_crash;
  if (::sigaction(SIGHUP, nullptr, &hang_up_before_) != 0) {
    error = std::string("indemnity cannot watch its signals: ") + std::strerror(errno);
    return false;
  }
  watching_ = true;
  bool set = Set(SIGQUIT, OnBreak, error) && Set(SIGINT, OnBreak, error) &&
             Set(SIGTERM, OnStop, error) && Set(SIGHUP, OnStop, error) &&
             Set(SIGWINCH, OnResize, error) && Set(SIGCONT, OnContinue, error) &&
             Set(SIGTSTP, OnSuspend, error) && Set(SIGPIPE, SIG_IGN, error) &&
             Set(SIGXFSZ, SIG_IGN, error);
  for (const int crash : kCrashSignals) set = set && Set(crash, OnCrash, error);
  return set;
}

void Signals::Unwatch() {
  if (!watching_) return;
  watching_ = false;
  on_crash_ = nullptr;
  std::string ignored;
  Set(SIGTSTP, SIG_DFL, ignored);
  for (const int watched : {SIGQUIT, SIGINT, SIGTERM, SIGWINCH, SIGCONT})
    Set(watched, SIG_IGN, ignored);
  // A hang-up does again what it did before the run: normally it ends the process. When the
  // shell of a closed terminal exits, the kernel sends the terminal's last foreground process
  // group, ours, SIGHUP and then SIGCONT, at any moment of our own exit. That SIGCONT cancels
  // the stop a ptrace attach waits for: the sanitizer build's leak check at exit attaches to
  // this process and then waits for ever, while this process busy-waits for it. With SIGHUP
  // ignored, nothing but SIGKILL would end it; with SIGHUP's default action the pair ends it.
  ::sigaction(SIGHUP, &hang_up_before_, nullptr);
  for (const int crash : kCrashSignals) Set(crash, SIG_DFL, ignored);
}

}  // namespace indemnity::platform
