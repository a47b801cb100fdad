// SPDX-License-Identifier: MIT
// The real program: fees per principal above the scale, figures read from part of their line,
// and help or version that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "program_run.h"

namespace indemnity::e2e {
namespace {

using testing::Padded;
using testing::Slurp;
using testing::screens::ErrorReport;

class FiguresTest : public ProgramRun {
 protected:
  void RunWith(const std::vector<std::string>& figures) {
    Run(INDEMNITY_BINARY);
    WaitForFirstWait();
    session->Keys({"Enter", "Enter"});
    EnterFigures(figures);
    ExpectEnded();
  }
};

TEST_F(FiguresTest, FeesAboveTheScaleEndOnErrorNineOnTheClearedScreenAndSayWhy) {
  RunWith({"250000", "1", "0", "0"});
  const auto rows = session->Screen();
  ASSERT_GE(rows.size(), 25u);
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_EQ(rows[i], i == 1 ? Padded(ErrorReport(9, 118)) : Padded("")) << "row " << i + 1;
  EXPECT_EQ(Slurp(dir / "stderr"),
            "indemnity: the gross fees per principal (the fees divided by the number of "
            "principals) are 250000, above the top of the scale (230000), and the scale gives no "
            "premium above it\n");
}

TEST_F(FiguresTest, TheTopOfTheScaleItselfGivesItsPremium) {
  RunWith({"230000", "1", "2", "0", "n"});
  EXPECT_EQ(session->Screen()[11],
            Utf8FromCodePage(Padded("Basic premium per Principal = \x9c  6879.00", 6)));
  EXPECT_EQ(Slurp(dir / "stderr"), "");
}

TEST_F(FiguresTest, AFigureReadFromPartOfItsLineIsQuotedAfterTheRun) {
  RunWith({"1,000,000", "1", "2", "0", "n"});
  EXPECT_EQ(session->Screen()[11],
            Utf8FromCodePage(Padded("Basic premium per Principal = \x9c     0.05", 6)));
  EXPECT_EQ(Slurp(dir / "stderr"),
            "indemnity: the gross fees were read as 1 from \"1,000,000\"; type figures without "
            "commas or a currency sign\n");
}

TEST_F(FiguresTest, FiguresTypedPlainlyLeaveNothingOnStandardError) {
  RunWith({" 100000", "1 ", "", "0", "n"});
  EXPECT_EQ(Slurp(dir / "stderr"), "");
}

// In a single-byte locale the line quotes what was typed in that locale's bytes: the pound sign
// typed as byte A3 (code 9Ch on the screen) comes back as A3. Needs the locale sources
// (tools/test-terminals installs them): labelled `terminals`.
class FiguresInOtherLocalesTest : public FiguresTest {};

TEST_F(FiguresInOtherLocalesTest, APoundSignTypedInIso88591IsQuotedInIt) {
  const std::filesystem::path locales = dir / "locales";
  if (const std::string why = MakeIso88591Locale(locales); !why.empty())
    GTEST_SKIP() << "localedef could not build en_GB.ISO-8859-1 (Debian: locales): " << why;
  Run(INDEMNITY_BINARY, 80, 25,
      "TERM=xterm LOCPATH=" + Quote(locales.string()) + " LC_ALL=en_GB.ISO-8859-1 ");
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  ASSERT_TRUE(session->WaitForRow(10, "     Gross fees"));
  session->Command("send-keys -H a3");
  EnterFigures({"1000", "1", "2", "0", "n"});
  ExpectEnded();
  EXPECT_EQ(Slurp(dir / "stderr"),
            "indemnity: the gross fees were read as 0 from \"\xa3"
            "1000\"; type figures without commas or a currency sign\n");
}

// As coreutils do: what --help or --version could not write is a failure, said on standard
// error; written, it is the same for the short options.
TEST(CommandLineWrites, AWriteErrorExitsOneWithALineAndShortOptionsAreTheLongOnes) {
  const std::string dir = ::testing::TempDir() + "indemnity-writes-" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p " + Quote(dir)).c_str()), 0);
  const auto run = [&](const std::string& arguments) {
    const std::string command = "cd " + Quote(dir) + " && " + Quote(INDEMNITY_BINARY) + " " +
                                arguments + " 2> err; echo $? > status";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Slurp(dir + "/status") + Slurp(dir + "/err");
  };
  for (const char* option : {"--help", "-h", "--version", "-V"}) {
    EXPECT_EQ(run(std::string(option) + " > /dev/full"),
              "1\nindemnity: write error: No space left on device\n")
        << option;
  }
  EXPECT_EQ(run("-h > h"), "0\n");
  EXPECT_EQ(run("--help > help"), "0\n");
  EXPECT_EQ(Slurp(dir + "/h"), Slurp(dir + "/help"));
  EXPECT_EQ(Slurp(dir + "/h").rfind("Usage: indemnity", 0), 0u);
  EXPECT_EQ(run("-V > v"), "0\n");
  EXPECT_EQ(Slurp(dir + "/v"), "indemnity 1.0.0\n");
  EXPECT_EQ(std::system(("rm -rf " + Quote(dir)).c_str()), 0);
}

}  // namespace
}  // namespace indemnity::e2e
