// SPDX-License-Identifier: MIT
#include "platform/program_start.h"

#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "build_settings.h"
#include "platform/printer_setting.h"
#include "platform/terminal.h"

namespace indemnity::platform {
namespace {

// Answers the command line, tests for memory before a run and words the ends that memory or an
// internal error forces. TakeArguments only fills strings and returns a status; EndedAfterWriting
// turns that status into 1 when standard output fails. CheckStartMemory throws std::bad_alloc,
// which OutOfMemory reports for a caller that catches it, while EndRunsOutOfMemory installs a
// handler for exceptions nobody catches. Both of these endings restore the terminal, drop the keys
// typed ahead and then write a fixed message that needs no allocation.
constexpr std::string_view kOutOfMemory = "indemnity cannot run: not enough memory\n";
constexpr std::string_view kInternalError = "indemnity stopped: an internal error\n";

// Where the report goes, in the words of the build setting.
std::string PrintingGoesTo(std::string_view device) {
  const PrinterSetting printer = ReadPrinterSetting(device);
  switch (printer.kind) {
    case PrinterSetting::Kind::kPrintService:
      if (printer.target.empty())
        return "the print service's default destination (LPDEST, PRINTER, or lpoptions -d NAME)";
      return "the print service's queue " + printer.target;
    case PrinterSetting::Kind::kCommand:
      return "the standard input of the command " + printer.target;
    case PrinterSetting::Kind::kPath:
      break;
  }
  return "the file or device " + printer.target;
}

// Uses the system call alone, with no stdio buffer and no allocation, so it still works when
// memory is gone; a failed write is ignored, as the program is ending anyway.
void Say(std::string_view text) {
  ssize_t ignored = ::write(2, text.data(), text.size());
  (void)ignored;
}

// Async-signal-safe: also when no memory is left at all.
[[noreturn]] void EndWithout(std::string_view reason) {
  Terminal::RestoreInHaste();
  // Keys typed ahead would otherwise reach the next reader of the terminal, such as the shell;
  // input from a pipe or a file is left alone.
  if (::isatty(0)) ::tcflush(0, TCIFLUSH);
  Say(reason);
  ::_exit(1);
}

// A terminate with no exception active: the exception object itself could not be allocated.
[[noreturn]] void OnTerminate() {
  std::string_view reason = kOutOfMemory;
  if (const std::exception_ptr active = std::current_exception()) {
    // Rethrowing shows the type of the active exception; the empty handler for std::bad_alloc
    // keeps the reason set above.
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      reason = kInternalError;
    }
  }
  EndWithout(reason);
}

}  // namespace

std::optional<int> TakeArguments(std::span<const char* const> arguments,
                                 std::string_view printer_device, std::string& out,
                                 std::string& err) {
  if (arguments.size() <= 1) return std::nullopt;
  const std::string_view first = arguments[1];
  const bool help = first == "--help" || first == "-h";
  const bool version = first == "--version" || first == "-V";
  if (arguments.size() == 2 && help) {
    out =
        "Usage: indemnity [--help | --version]\n"
        "Works out the basic annual professional-indemnity premium of a firm of solicitors\n"
        "from its gross fees, principals, and full-time and part-time employees, in this\n"
        "terminal (at least 80 columns by 24 rows), and on request prints a report.\n"
        "\n"
        "Keys: type each figure and press Enter; Backspace or Left arrow removes the last\n"
        "character, Escape the whole line; Ctrl-\\ (the Break key) ends the run at once.\n"
        "Each figure is read from the start of its line up to the first character that\n"
        "cannot be part of a number: type 1000000, not 1,000,000 or 1 000 000, and no\n"
        "pound sign. A line without a number reads as 0. After the run, standard error\n"
        "names each figure that was read from only part of what was typed.\n"
        "A printed report goes to " +
        PrintingGoesTo(printer_device) +
        ".\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the version and exit\n"
        "\n"
        "More in the manual: man indemnity\n";
    return 0;
  }
  if (arguments.size() == 2 && version) {
    out = "indemnity " + std::string(build::kVersion) + "\n";
    return 0;
  }
  err = "indemnity: unknown argument '" + std::string(first) +
        "'; it takes none (indemnity --help shows the usage)\n";
  // Replaces the message above: "--help x" is a known option with too much after it, while "x
  // --help" stays an unknown argument 'x'.
  if (arguments.size() > 2 && (help || version))
    err = "indemnity: " + std::string(first) + " takes nothing after it\n";
  return 2;
}

int EndedAfterWriting(int status) {
  // Cleared so that a stale error is not reported: an earlier write may have set the stream's
  // error flag although this flush succeeds, and then the general words are used.
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  const int reason = errno;
  if (!failed) return status;
  std::fprintf(stderr, "indemnity: write error: %s\n",
               reason != 0 ? std::strerror(reason) : "the output failed");
  return 1;
}

void EndRunsOutOfMemory() { std::set_terminate(OnTerminate); }

void CheckStartMemory() {
  // Far more than a run takes (its heap stays below a few hundred KiB), far less than any
  // machine lacks.
  constexpr std::size_t kStartHeadroom = std::size_t{1} << 20;
  // Only asks whether 1 << 20 = 1,048,576 bytes can be mapped; they are given back at once and
  // never written to.
  void* reserve =
      ::mmap(nullptr, kStartHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserve == MAP_FAILED) throw std::bad_alloc();
  ::munmap(reserve, kStartHeadroom);
}

int OutOfMemory() {
  Terminal::RestoreInHaste();
  if (::isatty(0)) ::tcflush(0, TCIFLUSH);
  Say(kOutOfMemory);
  return 1;
}

}  // namespace indemnity::platform
