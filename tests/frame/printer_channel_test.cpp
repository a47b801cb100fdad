// SPDX-License-Identifier: MIT
#include "frame/printer_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/run_time_error.h"
#include "fakes.h"

namespace indemnity {
namespace {

using testing::CapturingPort;

// Checks which bytes a printer channel sends to its port, which column it reports afterwards, and
// which error and location a refused byte raises. The fixture joins the channel to a port that
// records what it accepts and refuses a byte once fail_at bytes have gone through. The last
// argument of a write is a location number, which comes back in the raised error, and Fault turns
// that error into a pair the tests can compare.
const std::string kEnd = "\r\n";

class PrinterChannelTest : public ::testing::Test {
 protected:
  PrinterChannelTest() : printer(port, [this] { ++break_checks; }) {}
  // The error and location a step raises; 0 when it raises none.
  template <typename Step>
  std::pair<int, int> Fault(Step step) {
    // Only this exception is caught, so any other kind leaves the test body and fails it.
    try {
      step();
    } catch (const RunTimeErrorRaised& e) {
      return {e.error, e.location};
    }
    return {0, 0};
  }
  // The port and the counter come before the channel, because members are built in this order and
  // the channel is handed the port when it is built.
  CapturingPort port;
  int break_checks = 0;
  PrinterChannel printer;
};

TEST_F(PrinterChannelTest, EightiethByteIsFollowedByALineEnd) {
  // The line end goes out with the 80th byte, not with the next item, so the explicit one below
  // adds an empty line.
  printer.WriteText(std::string(80, 'a'), 1);
  EXPECT_EQ(printer.PrinterColumn(), 0);
  printer.EndLine(2);
  EXPECT_EQ(port.bytes, std::string(80, 'a') + kEnd + kEnd);
}

TEST_F(PrinterChannelTest, FitRuleEndsTheLineBeforeAnItemThatWouldNotFit) {
  // 75 + 10 = 85 is past 80, so the line end comes first.
  printer.WriteText(std::string(75, 'a'), 1);
  printer.WriteText("0123456789", 2);
  EXPECT_EQ(port.bytes, std::string(75, 'a') + kEnd + "0123456789");
  EXPECT_EQ(printer.PrinterColumn(), 10);
}

TEST_F(PrinterChannelTest, AnItemLongerThanALineIsBrokenNotMoved) {
  // 85 bytes fit on no line, so the item starts at once: 30 + 50 fill the line and 85 - 50 = 35 go
  // on the next.
  printer.WriteText(std::string(30, 'a'), 1);
  printer.WriteText(std::string(85, 'b'), 2);
  EXPECT_EQ(port.bytes, std::string(30, 'a') + std::string(50, 'b') + kEnd + std::string(35, 'b'));
  EXPECT_EQ(printer.PrinterColumn(), 35);
}

TEST_F(PrinterChannelTest, EmptyTextSendsNothingAndFormFeedCountsOneColumn) {
  printer.WriteText(std::string(80 - 1, 'a'), 1);
  printer.WriteText("", 2);
  EXPECT_EQ(port.bytes, std::string(79, 'a'));
  printer.EndLine(3);
  printer.WriteText("\x0c", 4);
  EXPECT_EQ(printer.PrinterColumn(), 1);
  printer.EndLine(5);
  EXPECT_EQ(port.bytes.substr(port.bytes.size() - 3), "\x0c\r\n");
  EXPECT_EQ(printer.PrinterColumn(), 0);
}

TEST_F(PrinterChannelTest, NumbersAndPicturesAsOneItemEach) {
  printer.WriteText("Times ", 1);
  // 6 + 3 + 22 + 9 columns and the two bytes of the line end make the 42 below.
  printer.WriteNumber(2.0f, 2);
  printer.WriteText("  Principals =       \x9c", 3);
  printer.WriteUsing("######.##", 1234.5f, 4);
  printer.EndLine(5);
  EXPECT_EQ(port.bytes, "Times  2   Principals =       \x9c  1234.50\r\n");
  EXPECT_EQ(port.bytes.size(), 42u);
  printer.WriteText(std::string(78, 'a'), 6);
  printer.WriteNumber(2.0f, 7);  // " 2 " needs three columns
  EXPECT_EQ(port.bytes.substr(42), std::string(78, 'a') + kEnd + " 2 ");
}

TEST_F(PrinterChannelTest, BreakIsCheckedBeforeItemsButNotLineEnds) {
  printer.EndLine(1);
  EXPECT_EQ(break_checks, 0);
  printer.WriteText("a", 2);
  printer.WriteNumber(1.0f, 3);
  printer.WriteUsing("#", 1.0f, 4);
  EXPECT_EQ(break_checks, 3);
}

struct StatusCase {
  PortStatus status;
  int error;
};

TEST_F(PrinterChannelTest, StatusFlagsGiveTheirErrorsOutOfPaperFirst) {
  // The order is 27, then 57, then 24: a time-out shows only when it is the sole flag.
  const StatusCase cases[] = {
      {{.out_of_paper = true}, 27},
      {{.io_error = true}, 57},
      {{.time_out = true}, 24},
      {{.time_out = true, .out_of_paper = true}, 27},
      {{.time_out = true, .io_error = true}, 57},
      {{.time_out = true, .io_error = true, .out_of_paper = true}, 27},
  };
  for (const auto& c : cases) {
    CapturingPort failing;
    failing.fail_at = 0;
    failing.failure = c.status;
    PrinterChannel channel(failing, [] {});
    EXPECT_EQ(Fault([&] { channel.WriteText("abc", 9); }), std::make_pair(c.error, 9));
    EXPECT_EQ(failing.bytes, "");
    EXPECT_EQ(channel.PrinterColumn(), 0);
  }
}

// Every fault a port status gives is a printer error, and nothing else is.
TEST(PrinterErrors, ArePortFaultsOnly) {
  for (int error = 0; error < 256; ++error)
    EXPECT_EQ(IsPrinterError(error), error == 24 || error == 27 || error == 57) << error;
  for (int flags = 1; flags < 8; ++flags) {
    const PortStatus status{.time_out = (flags & 1) != 0,
                            .io_error = (flags & 2) != 0,
                            .out_of_paper = (flags & 4) != 0};
    EXPECT_TRUE(IsPrinterError(PortError(status))) << flags;
  }
  EXPECT_EQ(PortError(PortStatus{}), 0);
}

TEST_F(PrinterChannelTest, AFaultStopsTheItemAndKeepsWhatWasSent) {
  port.fail_at = 3;
  port.failure.io_error = true;
  EXPECT_EQ(Fault([&] { printer.WriteText("abcdef", 7); }), std::make_pair(57, 7));
  EXPECT_EQ(port.bytes, "abc");
  // The column counts the three bytes sent, not the six of the item.
  EXPECT_EQ(printer.PrinterColumn(), 3);
}

TEST_F(PrinterChannelTest, AnInsertedLineEndFailsUnderItsItemsLocation) {
  printer.WriteText(std::string(75, 'a'), 1);
  // The carriage return of the inserted line end is the byte refused, so nothing of the second
  // item goes out.
  port.fail_at = 75;
  port.failure.time_out = true;
  EXPECT_EQ(Fault([&] { printer.WriteText("0123456789", 2); }), std::make_pair(24, 2));
  EXPECT_EQ(port.bytes, std::string(75, 'a'));

  CapturingPort second;
  PrinterChannel channel(second, [] {});
  second.fail_at = 81;  // the line feed after the 80th byte
  second.failure.out_of_paper = true;
  EXPECT_EQ(Fault([&] { channel.WriteText(std::string(85, 'x'), 3); }), std::make_pair(27, 3));
  EXPECT_EQ(second.bytes, std::string(80, 'x') + "\r");
}

TEST_F(PrinterChannelTest, AFailedCarriageReturnSendsNoLineFeed) {
  printer.WriteText("ab", 1);
  port.fail_at = 2;
  port.failure.io_error = true;
  EXPECT_EQ(Fault([&] { printer.EndLine(4); }), std::make_pair(57, 4));
  EXPECT_EQ(port.bytes, "ab");
  // A refused line end leaves the column where it was.
  EXPECT_EQ(printer.PrinterColumn(), 2);
}

}  // namespace
}  // namespace indemnity
