// SPDX-License-Identifier: MIT
// The location number each failure point shows after "pgm-ctr:", pinned as the numbers users see.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculator/calculator_rig.h"
#include "calculator/expected_screens.h"

namespace indemnity {
namespace {

using testing::Rig;
using testing::RowText;
using testing::RunWhole;
using testing::screens::ErrorReport;

// Each entry of kPoints scripts the keys, and for a printer fault the failing byte, that bring a
// whole run to one failure point. The first test runs them in turn, each on a new rig, and looks
// for the expected report just before the final cursor. The increase block needs other figures
// than kYes, so it has a test of its own.
struct Point {
  const char* name;
  std::string keys;
  std::optional<std::size_t> printer_fails_at;  // byte number of the report
  int error, location;
};

// The report of example one, with its reduction block; the byte numbers fall inside the item.
const std::string kYes = "\r\r100000\r1\r0\r0\ry\r";

// The large figures are chosen to fit on their own and overflow one step later: 3e38 + 3e38 in the
// employee count, 2 times 2e38 in the low limit, 5 times 1e38 in the high one.
const Point kPoints[] = {
    {"first wait", "9e99\r", {}, 6, 101},
    {"second wait", "\r9e99\r", {}, 6, 102},
    {"gross fees", "\r\r9e99\r", {}, 6, 103},
    {"principals", "\r\r1\r9e99\r", {}, 6, 104},
    {"full-time employees", "\r\r1\r1\r9e99\r", {}, 6, 105},
    {"part-time employees", "\r\r1\r1\r0\r9e99\r", {}, 6, 106},
    {"employee count", "\r\r1\r1\r3e38\r3e38\r", {}, 6, 114},
    {"low ratio limit", "\r\r1\r2e38\r0\r0\r", {}, 6, 115},
    {"high ratio limit", "\r\r1\r1e38\r0\r0\r", {}, 6, 116},
    {"fees per principal", "\r\r100000\r0\r0\r0\r", {}, 11, 117},
    {"report: per-principal text", kYes, 0, 57, 201},
    {"report: per-principal amount", kYes, 33, 57, 202},
    {"report: per-principal line end", kYes, 40, 57, 203},
    {"report: times text", kYes, 44, 57, 205},
    {"report: principals number", kYes, 49, 57, 206},
    {"report: principals text", kYes, 60, 57, 207},
    {"report: firm amount", kYes, 75, 57, 208},
    {"report: firm line end", kYes, 82, 57, 209},
    {"report: reduction heading", kYes, 84, 57, 211},
    {"report: reduction ratio text", kYes, 120, 57, 213},
    {"report: reduction amount", kYes, 152, 57, 214},
    {"report: reduction becomes text", kYes, 170, 57, 217},
    {"report: first gap line end", kYes, 206, 57, 231},
    {"report: first note line", kYes, 212, 57, 234},
    {"report: form feed", kYes, 392, 57, 240},
    {"report: form feed line end", kYes, 393, 57, 241},
};

TEST(LocationNumbers, EachFailurePointShowsItsOwnNumber) {
  for (const Point& p : kPoints) {
    SCOPED_TRACE(p.name);
    Rig rig;
    rig.keys.Type(p.keys);
    // This tests whether a byte number is given, not its value, so 0 makes the very first byte
    // fail while {} leaves the printer working.
    if (p.printer_fails_at) {
      rig.printer.fail_at = p.printer_fails_at;
      rig.printer.failure.io_error = true;
    }
    const auto result = RunWhole(rig);
    const int row = result.cursor.row;
    ASSERT_GE(row, 1);
    ASSERT_LE(row, 25);
    const std::string line = RowText(result.screen, row);
    const std::string report = ErrorReport(p.error, p.location);
    // The report ends where the cursor stands. With the cursor at column 26 and a report of 25
    // characters, the comparison starts at index 0.
    EXPECT_EQ(line.substr(static_cast<std::size_t>(result.cursor.column - 1) - report.size(),
                          report.size()),
              report)
        << line;
  }
}

TEST(LocationNumbers, TheIncreaseBlockHasPointsOfItsOwn) {
  Rig rig;
  rig.keys.Type("\r\r100000\r1\r6\r0\ry\r");
  // The same byte fails in the reduction heading of kPoints, which reports 211, so the number
  // depends on the block being printed and not on the position.
  rig.printer.fail_at = 84;  // the heading, "Increase of ten percent for"
  rig.printer.failure.io_error = true;
  const auto result = RunWhole(rig);
  EXPECT_EQ(RowText(result.screen, result.cursor.row).substr(0, 26), ErrorReport(57, 221));
}

}  // namespace
}  // namespace indemnity
