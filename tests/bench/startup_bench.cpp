// SPDX-License-Identifier: MIT
// The program beside a plain ncurses program that draws the same screens, each run whole in a
// terminal of 80x25 with the keys of the first worked example (answered N): the time from the
// start to the first screen, the whole run's CPU time and its peak resident memory, as medians
// over the runs, and the three ratios.
//   startup_bench [runs] [program] [curses program]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double first_screen_ms;
  double cpu_ms;
  double peak_rss_mb;
};

// What the run waits for on the screen, and the keys it then types.
struct Step {
  std::string_view shown;
  std::string_view keys;
};
constexpr Step kSteps[] = {{"RETURN", "\r"},      {"RETURN", "\r"},     {"Gross fees", "100000\r"},
                           {"Principals", "1\r"}, {"full time", "0\r"}, {"part time", "0\r"},
                           {"(Y/N)", "n\r"}};

double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// The process's peak resident memory so far, in kB (VmHWM). The rusage of its end would also
// count the memory of the forked copy of this program before the exec.
long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  return 0;
}

std::optional<Sample> RunOnce(const char* program) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const auto start = Clock::now();
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::setenv("TERM", "xterm", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  std::size_t looked = 0, asked = 0, step = 0;
  double first_screen_ms = -1;
  long peak_kb = 0;
  const auto deadline = start + std::chrono::seconds(10);
  for (bool open = true; open && Clock::now() < deadline;) {
    pollfd output{terminal, POLLIN, 0};
    if (::poll(&output, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended: its side of the terminal is closed
    shown.append(buffer, static_cast<std::size_t>(n));
    // A cursor position query is answered as a terminal would.
    for (std::size_t at; (at = shown.find("\x1b[6n", asked)) != std::string::npos;) {
      asked = at + 4;
      ::write(terminal, "\x1b[25;1R", 7);
    }
    while (step < std::size(kSteps)) {
      const std::size_t at = shown.find(kSteps[step].shown, looked);
      if (at == std::string::npos) break;
      if (step == 0)
        first_screen_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      looked = at + kSteps[step].shown.size();
      peak_kb = std::max(peak_kb, PeakResidentKb(pid));  // the last one at the last question
      ::write(terminal, kSteps[step].keys.data(), kSteps[step].keys.size());
      ++step;
    }
  }
  int status = 0;
  rusage usage{};
  if (Clock::now() >= deadline) ::kill(pid, SIGKILL);
  ::wait4(pid, &status, 0, &usage);
  ::close(terminal);
  if (step < std::size(kSteps) || !WIFEXITED(status)) return std::nullopt;
  return Sample{first_screen_ms, Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime),
                peak_kb / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Medians {
  double first_screen_ms, cpu_ms, peak_rss_mb;
};

Medians Of(const std::vector<Sample>& samples) {
  std::vector<double> first, cpu, rss;
  for (const Sample& s : samples) {
    first.push_back(s.first_screen_ms);
    cpu.push_back(s.cpu_ms);
    rss.push_back(s.peak_rss_mb);
  }
  return {Median(first), Median(cpu), Median(rss)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const char* program = argc > 2 ? argv[2] : INDEMNITY_BINARY;
  const char* curses = argc > 3 ? argv[3] : CURSES_SCREENS;
  std::vector<Sample> ours, reference;
  for (int i = 0; i < runs; ++i) {  // alternately, so that both meet the same machine load
    for (auto [path, samples] : {std::pair{program, &ours}, std::pair{curses, &reference}}) {
      const auto sample = RunOnce(path);
      if (!sample) {
        std::fprintf(stderr, "%s: the run did not go through\n", path);
        return 1;
      }
      samples->push_back(*sample);
    }
  }
  const Medians a = Of(ours), b = Of(reference);
  std::printf("medians of %d runs        %10s %10s %7s\n", runs, "program", "curses", "ratio");
  std::printf("start to first screen ms %10.2f %10.2f %7.2f\n", a.first_screen_ms,
              b.first_screen_ms, a.first_screen_ms / b.first_screen_ms);
  std::printf("whole-run CPU ms         %10.2f %10.2f %7.2f\n", a.cpu_ms, b.cpu_ms,
              a.cpu_ms / b.cpu_ms);
  std::printf("peak RSS MB              %10.2f %10.2f %7.2f\n", a.peak_rss_mb, b.peak_rss_mb,
              a.peak_rss_mb / b.peak_rss_mb);
  return 0;
}
