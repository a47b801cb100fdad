// SPDX-License-Identifier: MIT
// The printer port's waits: a byte or an open that the printer does not take, or an answer of
// the print service, is held up to the port's time-out; a request to go (SIGTERM, SIGHUP) ends
// the run during the wait, and a suspend (SIGTSTP) stops it as at a prompt.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace indemnity::platform {

// How long the port holds a byte that the printer does not take before it reports time-out.
constexpr std::chrono::milliseconds kPortTimeOut{20000};
// How often a wait looks again at a busy printer and at a request to go.
constexpr std::chrono::milliseconds kPortWaitSlice{100};

struct PortWait {
  std::chrono::milliseconds limit = kPortTimeOut;
  // A request to go: the wait ends the run (ProgramEndRequested).
  std::function<bool()> stop_requested{};
  // The Break key: it ends only the wait for a print command at the end of the run.
  std::function<bool()> break_struck{};
  // A suspend, a continue or a window change has arrived: `on_wake` deals with it as the wait
  // for a key does (the terminal given back while the process is stopped). The time it takes
  // does not count against the time-out.
  std::function<bool()> woken{};
  std::function<void()> on_wake{};
};

// A wait's length in words: "20 seconds", "1 second", "0.5 seconds".
std::string WaitInWords(std::chrono::milliseconds limit);

// The waits of the real program: the port's time-out, the process's signals; `on_wake` is the
// key reader's.
PortWait SignalledPortWait(std::function<void()> on_wake = {});

// Throws ProgramEndRequested when a request to go has arrived.
void EndRunIfStopRequested(const PortWait& wait);

// What every wait does between two slices: throws ProgramEndRequested on a request to go, and
// deals with a suspend or a continue, moving `deadline` on by the time that took.
void AttendSignals(const PortWait& wait, Clock::time_point& deadline);

// Waits until `fd` can be read or has been closed at its other end (true) or `deadline` passes
// (false), attending to the signals as every wait does.
bool WaitReadable(int fd, const PortWait& wait, Clock::time_point& deadline);

// Writes one byte to a non-blocking descriptor, waiting while it is not taken: 0 once written,
// ETIMEDOUT when the time-out passed, or the write's error.
int WriteByteWithin(int fd, std::uint8_t byte, const PortWait& wait);

// Opens `name` in the directory open as `directory` (or AT_FDCWD) non-blocking, trying again
// while a FIFO has no reader or a device is busy: the descriptor, or -1 with errno set
// (ETIMEDOUT when the time-out passed).
int OpenWithin(int directory, const char* name, int flags, mode_t mode, const PortWait& wait);

// Sleeps one wait slice (less when `left` is shorter), woken early by a signal.
void SleepSlice(Clock::duration left);

// Every signal back to its default action and none blocked, in a child process about to run
// on its own (async-signal-safe): it must not inherit what this one ignores or catches.
void DefaultSignals();

}  // namespace indemnity::platform
