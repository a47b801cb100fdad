// SPDX-License-Identifier: MIT
// The printer port's waits: a byte or an open that the printer does not take is held up to the
// port's time-out; a request to go (SIGTERM, SIGHUP) ends the run during the wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace indemnity::platform {

// How long the port holds a byte that the printer does not take before it reports time-out.
constexpr std::chrono::milliseconds kPortTimeOut{20000};
// How often a wait looks again at a busy printer and at a request to go.
constexpr std::chrono::milliseconds kPortWaitSlice{100};

struct PortWait {
  std::chrono::milliseconds limit = kPortTimeOut;
  // A request to go: the wait ends the run (ProgramEndRequested).
  std::function<bool()> stop_requested;
  // The Break key: it ends only the wait for a print command at the end of the run.
  std::function<bool()> break_struck;
};

// A wait's length in words: "20 seconds", "1 second", "0.5 seconds".
std::string WaitInWords(std::chrono::milliseconds limit);

// The waits of the real program: the port's time-out, the process's signals.
PortWait SignalledPortWait();

// Throws ProgramEndRequested when a request to go has arrived.
void EndRunIfStopRequested(const PortWait& wait);

// Writes one byte to a non-blocking descriptor, waiting while it is not taken: 0 once written,
// ETIMEDOUT when the time-out passed, or the write's error.
int WriteByteWithin(int fd, std::uint8_t byte, const PortWait& wait);

// Opens `path` non-blocking, trying again while a FIFO has no reader or a device is busy: the
// descriptor, or -1 with errno set (ETIMEDOUT when the time-out passed).
int OpenWithin(const char* path, int flags, mode_t mode, const PortWait& wait);

// Sleeps one wait slice (less when `left` is shorter), woken early by a signal.
void SleepSlice(std::chrono::steady_clock::duration left);

}  // namespace indemnity::platform
