// SPDX-License-Identifier: MIT
// The process's signals, in one object: the handlers only record what arrived; the key reader,
// the output and the printer's waits look at it and act between keys and frames.
#pragma once

#include <poll.h>
#include <signal.h>

#include <csignal>
#include <functional>
#include <span>
#include <string>
#include <utility>

namespace indemnity::platform {

class Signals {
 public:
  // The process's one signal state: the handlers can reach only what is program-wide.
  static Signals& Process();

  // Installs the handlers: SIGQUIT and SIGINT break, SIGTERM and SIGHUP break and ask
  // the run to go, SIGWINCH, SIGCONT and SIGTSTP wake the key reader, SIGPIPE and SIGXFSZ are
  // ignored (a write fails instead), and a crash runs `on_crash` (async-signal-safe) before the
  // process dies as it would have. False, with the reason, when the system refused one.
  bool Watch(void (*on_crash)(), std::string& error);
  // The run is over: the break signals are ignored from now on, SIGTSTP does its default and a
  // hang-up does again what it did before Watch.
  void Unwatch();

  // A break: the Break key read, SIGQUIT, SIGINT, SIGTERM, SIGHUP, or the terminal gone.
  bool BreakSignalled() const { return break_ != 0; }
  // The Break key is a key, not a signal: `look` reads what has been typed so far, without
  // waiting, and raises a break when the Break key is among it. Set by the key reader while it
  // reads; nothing (no look) otherwise.
  void LookAtKeysWith(std::function<void()> look) { look_ = std::move(look); }
  bool LooksAtKeys() const { return static_cast<bool>(look_); }
  // A break, once the keys typed so far have been looked at for the Break key: what the waits
  // outside the key reader ask.
  bool LookForBreak() {
    if (break_ == 0 && look_) look_();
    return break_ != 0;
  }
  // SIGTERM or SIGHUP (the terminal closing sends the latter).
  bool StopSignalled() const { return stop_ != 0; }
  void RaiseBreak() { break_ = 1; }
  // Each true once after the event: a break taken by the program's check, a window change, a
  // continue after a stop, a suspend asked for (the main thread then gives the terminal back).
  bool TakeBreak() { return Take(break_); }
  bool TakeResize() { return Take(resize_); }
  bool TakeContinued() { return Take(continued_); }
  bool TakeSuspend() { return Take(suspend_); }
  // A resize, a continue or a suspend is waiting to be dealt with.
  bool WakeSignalled() const { return resize_ != 0 || continued_ != 0 || suspend_ != 0; }
  // The signals a wait must wake for: blocked from the flags' test until the wait unblocks them.
  static sigset_t Watched();
  // The one wait of the program that a signal ends: up to `timeout_ms` (-1: no limit) for the
  // events asked of `descriptors`, or until a watched signal arrives. The watched signals are
  // blocked from the start until ppoll unblocks them, so that one arriving after `go_on`'s test
  // cannot leave the wait asleep; when that test says no, nothing is waited for. The poll's
  // result (the descriptors ready, 0 on time-out) or -1 with errno (EINTR: a signal, or no wait).
  static int Wait(std::span<pollfd> descriptors, int timeout_ms,
                  const std::function<bool()>& go_on = {});

 private:
  static bool Take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
  }
  static void OnBreak(int);
  static void OnStop(int);
  static void OnResize(int);
  static void OnContinue(int);
  static void OnSuspend(int);
  static void OnCrash(int signal_number);

  volatile std::sig_atomic_t break_ = 0;
  volatile std::sig_atomic_t stop_ = 0;
  volatile std::sig_atomic_t resize_ = 0;
  volatile std::sig_atomic_t continued_ = 0;
  volatile std::sig_atomic_t suspend_ = 0;
  void (*on_crash_)() = nullptr;
  std::function<void()> look_;
  struct sigaction hang_up_before_ {};
  bool watching_ = false;
};

}  // namespace indemnity::platform
