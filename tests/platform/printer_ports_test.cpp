// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files.h"
#include "frame/printer_channel.h"

namespace indemnity::platform {
namespace {

namespace fs = std::filesystem;

class PrinterPortTest : public ::testing::Test {
 protected:
  PrinterPortTest()
      : dir(fs::temp_directory_path() / ("indemnity-port-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PrinterPortTest() override { fs::remove_all(dir); }

  // Sends `bytes` and returns the error number of the first fault (0 for none), then Finish's.
  static std::pair<int, int> SendAll(PrinterPort& port, const std::string& bytes) {
    int error = 0;
    for (const char c : bytes) {
      error = PortError(port.Send(static_cast<std::uint8_t>(c)));
      if (error != 0) break;
    }
    return {error, PortError(port.Finish())};
  }
  fs::path dir;
};

TEST_F(PrinterPortTest, SpoolFileIsCreatedByTheFirstByteAndAppendedTo) {
  const fs::path spool = dir / "lpt1.prn";
  {
    auto port = OpenPrinterPort(spool.string());
    EXPECT_FALSE(fs::exists(spool));
    EXPECT_EQ(SendAll(*port, "first\x0c\r\n"), std::make_pair(0, 0));
  }
  auto port = OpenPrinterPort(spool.string());
  EXPECT_EQ(SendAll(*port, "second\x9c"), std::make_pair(0, 0));
  EXPECT_EQ(testing::Slurp(spool), "first\x0c\r\nsecond\x9c");
}

TEST_F(PrinterPortTest, AFullDeviceIsOutOfPaper) {
  auto port = OpenPrinterPort("/dev/full");
  EXPECT_EQ(SendAll(*port, "x").first, kOutOfPaperError);
}

TEST_F(PrinterPortTest, ADeviceWithoutAStatusIsAWorkingPrinter) {
  auto port = OpenPrinterPort("/dev/null");
  EXPECT_EQ(SendAll(*port, "abc"), std::make_pair(0, 0));
}

TEST_F(PrinterPortTest, APrinterThatCannotBeOpenedIsAnIoError) {
  auto port = OpenPrinterPort((dir / "missing" / "lpt1.prn").string());
  EXPECT_EQ(SendAll(*port, "x").first, kDeviceIoError);
}

TEST_F(PrinterPortTest, APrintCommandReceivesExactlyTheBytes) {
  const fs::path out = dir / "job";
  const std::string bytes = std::string("line\r\n\x9c\x00\xff", 9) + "\x0c\r\n";
  auto port = OpenPrinterPort("|cat > '" + out.string() + "'");
  EXPECT_EQ(SendAll(*port, bytes), std::make_pair(0, 0));
  EXPECT_EQ(testing::Slurp(out), bytes);  // complete once Finish has waited for the command
}

TEST_F(PrinterPortTest, APrintCommandThatFailsIsAnIoError) {
  auto failing = OpenPrinterPort("|cat > /dev/null; exit 3");
  EXPECT_EQ(SendAll(*failing, "report"), std::make_pair(0, kDeviceIoError));
  auto missing = OpenPrinterPort("|/nonexistent/print-command");
  const auto [sent, finished] = SendAll(*missing, std::string(200000, 'x'));
  EXPECT_EQ(sent == kDeviceIoError || finished == kDeviceIoError, true);
}

TEST_F(PrinterPortTest, NothingIsStartedWhenNothingIsPrinted) {
  const fs::path marker = dir / "started";
  auto port = OpenPrinterPort("|touch '" + marker.string() + "'");
  EXPECT_EQ(PortError(port->Finish()), 0);
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
}  // namespace indemnity::platform
