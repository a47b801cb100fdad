// SPDX-License-Identifier: MIT
// The print service's library is loaded by the first byte sent to the service, in the helper
// that reaches the service and never in the program; its absence, or a library that fails in
// any way, is a printer fault with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "files.h"
#include "frame/printer_channel.h"
#include "platform/print_service_port.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

namespace fs = std::filesystem;

bool CupsLibraryMapped() {
  return testing::Slurp("/proc/self/maps").find("/libcups.so.2") != std::string::npos;
}

TEST(CupsLibrary, IsNeverLoadedIntoTheProgram) {
  ASSERT_FALSE(CupsLibraryMapped()) << "this test needs a process of its own";
  ::setenv("CUPS_SERVER", "/nonexistent/indemnity-cups.sock", 1);
  auto port = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(port->Finish()), 0);  // nothing printed: nothing started
  auto printing = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(printing->Send('x')), kDeviceIoError);  // there is no service
  EXPECT_TRUE(printing->Explanation().starts_with(
      "cannot print: the print service at /nonexistent/indemnity-cups.sock is not running"))
      << printing->Explanation();
  EXPECT_FALSE(CupsLibraryMapped());
}

TEST(CupsLibrary, ItsAbsenceIsAnIoErrorWithTheReason) {
  auto port = OpenCupsPort("office", PortWait{}, "libindemnity-absent.so.2");
  EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
  EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
  EXPECT_EQ(PortError(port->Finish()), kDeviceIoError);
  EXPECT_EQ(port->Explanation(),
            "cannot print: libindemnity-absent.so.2: cannot open shared object file: No such "
            "file or directory (the print service's library; Debian package libcups2)");
}

// Whatever the library does wrong, the run goes on to its error report: a device I/O error.
TEST(CupsLibrary, ABrokenLibraryIsAnIoErrorWithTheReason) {
  struct Case {
    const char* mode;
    const char* explanation;
  };
  const Case cases[] = {
      {"null", "cannot print: the print service's library names no server"},
      {"empty", "cannot print: the print service at localhost did not answer (no reason given)"},
      {"throw", "cannot print: the print service's library failed (broken library)"},
      {"bad_alloc", "cannot print: memory ran out in the print service's library"},
      {"crash", "cannot print: the print service's library crashed (Segmentation fault)"},
      {"nomem", "cannot print: memory ran out while reaching the print service at localhost"},
      {"hostile",
       "cannot print: the print service at localhost did not answer "
       "(\x1b]0;PWNED\a\x1b[2J\xc2\x9b"
       "2J)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ::setenv("INDEMNITY_BROKEN_CUPS", c.mode, 1);
    auto port = OpenCupsPort("office", PortWait{}, INDEMNITY_BROKEN_CUPS_LIBRARY);
    EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
    EXPECT_EQ(PortError(port->Finish()), kDeviceIoError);
    EXPECT_EQ(port->Explanation(), c.explanation);
  }
  ::unsetenv("INDEMNITY_BROKEN_CUPS");
  EXPECT_FALSE(CupsLibraryMapped());
}

// A settings file the library would read for ever, or one far too large, is refused before the
// library is loaded: the user's and the system's lpoptions and client.conf.
TEST(CupsLibrary, UnfitSettingsFilesAreRefused) {
  const fs::path dir =
      fs::temp_directory_path() / ("indemnity-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home" / ".cups");
  fs::create_directories(dir / "system");
  ::setenv("HOME", (dir / "home").c_str(), 1);
  ::setenv("CUPS_SERVERROOT", (dir / "system").c_str(), 1);
  ::setenv("CUPS_SERVER", "/nonexistent/indemnity-cups.sock", 1);
  struct Case {
    const char* what;
    fs::path path;
    const char* kind;  // a link to /dev/zero, a FIFO, a directory, a large file
    const char* unfit;
  };
  const char* const kNotAFile =
      " is not a regular file, and the print service's settings are read from it; remove it, "
      "or put the settings file there";
  const Case cases[] = {
      {"the user's lpoptions as /dev/zero", dir / "home" / ".cups" / "lpoptions", "zero",
       kNotAFile},
      {"the user's client.conf as a FIFO", dir / "home" / ".cups" / "client.conf", "fifo",
       kNotAFile},
      {"the system's lpoptions as a directory", dir / "system" / "lpoptions", "directory",
       kNotAFile},
      {"the system's client.conf of 2 MiB", dir / "system" / "client.conf", "large",
       " is larger than any settings file (over 1 MiB), and the print service's settings are "
       "read from it; remove it, or put the settings file there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kind = c.kind;
    if (kind == "zero") fs::create_symlink("/dev/zero", c.path);
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
    }
    if (kind == "directory") fs::create_directory(c.path);
    if (kind == "large") {
      std::ofstream(c.path).close();
      fs::resize_file(c.path, 2 << 20);
    }
    auto port = OpenPrinterPort("cups", PortWait{});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(port->Explanation(), "cannot print: " + c.path.string() + c.unfit);
    fs::remove_all(c.path);
  }
  // Files that are fit go on to the library: here, to a service that is not there.
  std::ofstream(dir / "home" / ".cups" / "lpoptions") << "Default office\n";
  std::ofstream(dir / "system" / "client.conf") << "\n";
  auto port = OpenPrinterPort("cups", PortWait{});
  EXPECT_EQ(PortError(port->Send('x')), kDeviceIoError);
  EXPECT_TRUE(port->Explanation().find("is not running") != std::string::npos)
      << port->Explanation();
  ::unsetenv("CUPS_SERVERROOT");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace indemnity::platform
