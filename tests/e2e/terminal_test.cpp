// SPDX-License-Identifier: MIT
// The real program in a real terminal emulator, read back cell by cell.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "build_settings.h"
#include "calculator/expected_screens.h"
#include "files.h"
#include "program_run.h"
#include "screen/code_page.h"
#include "tmux_session.h"

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;
using namespace testing::screens;
using testing::Padded;

std::string Utf8(const std::string& text) { return Utf8FromCodePage(text); }

AdvertAddress BuiltAddress() {
  AdvertAddress address;
  for (std::size_t i = 0; i < 5; ++i) address[i] = CodePageFromUtf8(build::kAdvertAddress[i]);
  return address;
}

// The program as built, or another build of it, in a fresh terminal.
class TerminalTest : public ProgramRun {
 protected:
  void Start(int columns = 80, int rows = 25, const std::string& environment = "",
             const std::string& program = INDEMNITY_BINARY) {
    Run(program, columns, rows, environment);
  }
};

TEST_F(TerminalTest, FullRunOfExampleOne) {
  Start();
  WaitForFirstWait();
  ExpectTerminal(ExplanationScreen());
  ExpectCursor(21, 14);
  EXPECT_TRUE(session->CursorAt().visible);

  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  ExpectTerminal(AdvertScreen(BuiltAddress()));
  ExpectCursor(24, 14);

  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(10, "     Gross fees"));
  ExpectCursor(10, 27);
  EnterFigures({"100000", "1", "0"});
  ASSERT_TRUE(session->WaitForRow(17, "     Number of part time employees"));
  ExpectTerminal(InputScreen({"100000", "1", "0"}));
  ExpectCursor(17, 36);

  EnterFigures({"0"});
  ASSERT_TRUE(session->WaitForRow(24, "Do you want a print"));
  Screen question = QuestionWithBlock(
      "Basic premium per Principal = \x9c  4950.00", "Times  1   Principals =       \x9c  4950.00",
      "Reduction of ten percent for", "employee ratio of less than 2:1 - \x9c   495.00",
      "Basic premium therefore becomes - \x9c  4455.00");
  ExpectTerminal(question);
  ExpectCursor(24, 31);
  EXPECT_NE(session->Screen()[7].find("\xc2\xa3"), std::string::npos);  // the pound sign

  EnterFigures({"n"});
  ExpectEnded(24, 1);
  const auto rows = session->Screen();
  EXPECT_EQ(rows[22], Utf8(Padded("Do you want a print ? (Y/N) ? n")));
  EXPECT_EQ(rows[6], Utf8(Padded("     Basic premium per Principal = \x9c  4950.00")));
  // Nothing was printed: no file beside the test's own.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path().filename() == "before" || entry.path().filename() == "after" ||
                entry.path().filename() == "stderr")
        << entry.path();
  EXPECT_EQ(testing::Slurp(dir / "stderr"), "");
}

TEST_F(TerminalTest, KeysTypedBeforeTheProgramStartsAnswerItsPrompts) {
  // The shell waits (at most five seconds) until the keys have reached the terminal, which
  // echoes them in line mode; then the program starts.
  const std::string d = Quote(dir.string());
  session = std::make_unique<TmuxSession>(
      "cd " + d +
      " && touch waiting && i=0 && while [ ! -e typed ] && [ $i -lt 500 ]; do sleep 0.01; "
      "i=$((i+1)); done; " +
      Quote(INDEMNITY_BINARY) + "; touch done; exec sleep 600");
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "waiting"); }));
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0"});
  ASSERT_TRUE(session->WaitUntil([&] {
    const auto rows = session->Screen();
    return rows.size() >= 6 && rows[2].rfind("100000 ", 0) == 0 && rows[5].rfind("0 ", 0) == 0;
  }));
  std::ofstream(dir / "typed").close();
  ASSERT_TRUE(session->WaitForRow(24, "Do you want a print"));
  EXPECT_EQ(session->Screen()[14],
            Utf8(Padded("Basic premium therefore becomes - \x9c  4455.00", 6)));
  session->Type("n");
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "done"); }));
}

TEST_F(TerminalTest, AYesPrintsTheReportToTheSpoolFile) {
  Start(80, 25, "", INDEMNITY_FILE);
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "y"});
  ExpectEnded(22, 6);
  const std::string end = "\r\n";
  // The file program prints to the spool file lpt1.prn, whatever the build's printer.
  EXPECT_EQ(testing::Slurp(dir / "lpt1.prn"),
            "Basic premium per Principal = \x9c  4950.00" + end +
                "Times  1   Principals =       \x9c  4950.00" + end +
                "Reduction of ten percent for" + end +
                "employee ratio of less than 2:1 - \x9c   495.00" + end +
                "Basic premium therefore becomes - \x9c  4455.00" + end + end + end + end +
                "This shows you the basic premium. It does not take account of such" + end +
                "things as claims experience loading which will be calculated from" + end +
                "information which you probably do not have." + end + "\x0c" + end);
}

TEST_F(TerminalTest, EditingKeysAtAPrompt) {
  Start();
  WaitForFirstWait();
  session->Type("12");
  session->Keys({"Left"});
  session->Type("3");
  session->Keys({"BSpace"});
  session->Type("45");
  session->Keys({"Escape"});
  session->Type("6");
  session->Keys({"C-c", "Right", "F1"});
  session->Type("\xc2\xa3");
  ASSERT_TRUE(session->WaitForRow(21, Utf8("Press RETURN 6\x03  \x9c")));
  ExpectCursor(21, 19);
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
}

TEST_F(TerminalTest, BreakWhileTypingEndsAtOnce) {
  Start();
  WaitForFirstWait();
  session->Type("12");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12"));
  session->Keys({"C-\\"});
  ExpectEnded(21, 16);
  EXPECT_EQ(session->Screen()[21], std::string(80, ' '));
}

TEST_F(TerminalTest, SignalsEndTheRunAndGiveTheTerminalBack) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    Start();
    WaitForFirstWait();
    const int pid = session->ProgramPid("indemnity");
    ASSERT_GT(pid, 0);
    ::kill(pid, signal_number);
    ExpectEnded(21, 14);
    fs::remove(dir / "after");
  }
}

TEST_F(TerminalTest, AfterAStopTheProgramTakesTheTerminalAgainAndRepaints) {
  Start();
  WaitForFirstWait();
  const int pid = session->ProgramPid("indemnity");
  ASSERT_GT(pid, 0);
  const std::string tty = Quote(session->PaneTty());
  const auto modes = [&] { return Shell("stty -g < " + tty); };
  const std::string running = modes();
  ::kill(pid, SIGSTOP);
  // While it is stopped, as a shell would: line mode back on and the screen cleared.
  Shell("stty sane < " + tty + "; printf '\\033[H\\033[2J' > " + tty);
  ASSERT_NE(modes(), running);
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(session->WaitUntil([&] { return modes() == running; }));
  ASSERT_TRUE(session->WaitForRow(9, "This is a simple program"));
  ExpectTerminal(ExplanationScreen());
  session->Type("7");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 7"));
  session->Keys({"C-\\"});
  ExpectEnded(21, 15);
}

TEST_F(TerminalTest, ZeroPrincipalsEndWithTheErrorReport) {
  Start();
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "0", "0", "0"});
  ExpectEnded(2, 27);
  EXPECT_EQ(session->Screen()[1].substr(0, 26), ErrorReport(11, 117));
}

TEST_F(TerminalTest, APrinterFaultEndsWithItsReport) {
  fs::create_directories(dir / "lpt1.prn");  // a spool "file" that cannot be opened
  Start(80, 25, "", INDEMNITY_FILE);
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "y"});
  ExpectEnded(24, 27);
  EXPECT_EQ(session->Screen()[23].substr(0, 26), ErrorReport(57, 201));
  EXPECT_EQ(session->Screen()[21].substr(0, 31), "Do you want a print ? (Y/N) ? y");
}

// utime + stime of a process, in clock ticks.
long CpuTicks(int pid) {
  std::istringstream stat(testing::Slurp("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);
  return ticks;
}

TEST_F(TerminalTest, WaitingForAKeyUsesNoProcessorTime) {
  Start();
  WaitForFirstWait();
  const int pid = session->ProgramPid("indemnity");
  ASSERT_GT(pid, 0);
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LE(CpuTicks(pid) - before, 1);  // at most one tick of 10 ms in 1.5 s
}

TEST_F(TerminalTest, ClosingTheTerminalEndsTheRun) {
  Start();
  WaitForFirstWait();
  const int pid = session->ProgramPid("indemnity");
  ASSERT_GT(pid, 0);
  session->Keys({"C-b"});  // typed ahead, then the terminal goes away
  session->KillPane();
  // Gone, or a zombie that nobody has reaped yet.
  EXPECT_TRUE(session->WaitUntil([&] {
    const std::string stat = testing::Slurp("/proc/" + std::to_string(pid) + "/stat");
    return ::kill(pid, 0) != 0 || stat.find(") Z ") != std::string::npos;
  }));
}

TEST_F(TerminalTest, ResizeRepaintsTheScreen) {
  Start();
  WaitForFirstWait();
  session->Resize(100, 30);
  session->Resize(80, 25);
  ASSERT_TRUE(session->WaitForRow(9, "This is a simple program"));
  ExpectTerminal(ExplanationScreen());
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
}

TEST_F(TerminalTest, ASecondRunInTheSameTerminalWorks) {
  const std::string d = Quote(dir.string());
  session = std::make_unique<TmuxSession>("cd " + d + " && " + Quote(INDEMNITY_BINARY) + "; " +
                                          Quote(INDEMNITY_BINARY) + "; touch done; exec sleep 600");
  WaitForFirstWait();
  session->Type("first");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN first"));
  session->Keys({"C-\\"});
  // The second run has drawn its first screen afresh.
  ASSERT_TRUE(
      session->WaitUntil([&] { return session->Screen()[20] == Utf8(Padded("Press RETURN ")); }));
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "n"});
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "done"); }));
  EXPECT_EQ(session->Screen()[22], Utf8(Padded("Do you want a print ? (Y/N) ? n")));
}

TEST_F(TerminalTest, ATerminalTooSmallIsRefusedBeforeAnythingIsDrawn) {
  Start(79, 25);
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "after"); }));
  EXPECT_NE(testing::Slurp(dir / "stderr").find("at least 80 columns and 25 rows"),
            std::string::npos);
  EXPECT_EQ(session->Screen()[0].substr(0, 8), "[exit 1]");
}

TEST(NoTerminal, IsRefusedWithAMessage) {
  const std::string out =
      Shell(Quote(INDEMNITY_BINARY) + " </dev/null 2>&1 >/dev/null; echo \"status $?\"");
  EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace indemnity::e2e
