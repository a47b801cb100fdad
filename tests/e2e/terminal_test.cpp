// SPDX-License-Identifier: MIT
// The real program in a real terminal emulator, read back cell by cell.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "build_settings.h"
#include "calculator/expected_screens.h"
#include "files.h"
#include "program_run.h"
#include "report_bytes.h"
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

// Example 1 to its end, in a window of 80x25 and in the default one of 80x24 (rows 1 to 24,
// at once, with no request to grow).
TEST_F(TerminalTest, FullRunOfExampleOne) {
  for (const int height : {25, 24}) {
    SCOPED_TRACE(height);
    fs::remove(dir / "after");
    Start(80, height);
    session->Command("pipe-pane -o " + Quote("cat > " + Quote((dir / "raw").string())));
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
    ExpectTerminal(ExampleOneQuestion());
    ExpectCursor(24, 31);
    EXPECT_NE(session->Screen()[7].find("\xc2\xa3"), std::string::npos);  // the pound sign

    EnterFigures({"n"});
    ExpectEnded();
    const auto rows = session->Screen();
    const std::size_t up = height == 24 ? 1 : 0;  // the one scroll below a window of 24 rows
    EXPECT_EQ(rows[22 - up], Utf8(Padded("Do you want a print ? (Y/N) ? n")));
    EXPECT_EQ(rows[6 - up], Utf8(Padded("     Basic premium per Principal = \x9c  4950.00")));
    // Nothing was printed: no file beside the test's own.
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_TRUE(entry.path().filename() == "before" || entry.path().filename() == "after" ||
                  entry.path().filename() == "stderr" || entry.path().filename() == "raw")
          << entry.path();
    EXPECT_EQ(testing::Slurp(dir / "stderr"), "");
    EXPECT_EQ(testing::Slurp(dir / "raw").find("\x1b[8;"), std::string::npos);
  }
}

// However the run ends, the shell continues at column 1 of the row below the last screen, and
// no cell of that screen has changed: row 25 of a window of 25 rows, the bottom row of one of
// 24 after one scroll (rows 2 to 24 of the last screen then stand on rows 1 to 23).
TEST_F(TerminalTest, TheShellContinuesBelowTheLastScreenWhateverTheEnding) {
  struct Ending {
    const char* name;
    const char* program;
    std::vector<std::string> figures;
    Screen last;
  };
  Screen error = Blank();
  Put(error, 2, 1, ErrorReport(11, 117));
  Screen broken = ExplanationScreen();
  Put(broken, 21, 14, "12");
  const Ending endings[] = {
      {"answered Y",
       INDEMNITY_FILE,
       {"100000", "1", "0", "0", "y"},
       AfterTheAnswer(ExampleOneQuestion(), "y")},
      {"answered N",
       INDEMNITY_BINARY,
       {"100000", "1", "0", "0", "n"},
       AfterTheAnswer(ExampleOneQuestion(), "n")},
      {"error report", INDEMNITY_BINARY, {"100000", "0", "0", "0"}, error},
      {"break", INDEMNITY_BINARY, {}, broken},
  };
  for (const int height : {25, 24}) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(ending.name) + " in 80x" + std::to_string(height));
      fs::remove(dir / "after");
      Start(80, height, "", ending.program);
      WaitForFirstWait();
      if (ending.figures.empty()) {
        session->Type("12");
        ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12"));
        session->Keys({"C-\\"});
      } else {
        session->Keys({"Enter", "Enter"});
        EnterFigures(ending.figures);
      }
      ExpectEnded();
      const auto rows = session->Screen();
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(height));
      const std::size_t scrolled = height == 24 ? 1 : 0;
      for (std::size_t i = scrolled; i < 24; ++i)
        EXPECT_EQ(rows[i - scrolled], Utf8FromCodePage(ending.last[i])) << "row " << i + 1;
      EXPECT_EQ(rows[24 - scrolled], Padded("[exit 0]"));
      const auto cursor = session->CursorAt();
      EXPECT_EQ(cursor.row, static_cast<int>(25 - scrolled));
      EXPECT_EQ(cursor.column, 9);
    }
  }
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
  ExpectEnded();
  // The file program prints to the spool file lpt1.prn, whatever the build's printer.
  EXPECT_EQ(testing::Slurp(dir / "lpt1.prn"), testing::ExampleOneReport());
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
  // A person's next key comes after the escape delay; at once, it would be Alt with it.
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN" + std::string(67, ' ')));
  session->Type("6");
  session->Keys({"C-c", "Right", "F1"});
  session->Type("\xc2\xa3");
  ASSERT_TRUE(session->WaitForRow(21, Utf8("Press RETURN 6\x03  \x9c")));
  ExpectCursor(21, 19);
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
}

// The keypad alone, in tmux (which sends its Enter as a line feed unless asked for the keypad's
// application mode): its Enter at both waits, after every figure and after the answer, its
// digits for the figures. The same screens, report and end as on the main keys.
TEST_F(TerminalTest, TheWorkedExampleTypedOnTheKeypadAlone) {
  Start(80, 25, "", INDEMNITY_FILE);
  WaitForFirstWait();
  EXPECT_TRUE(session->TerminalModes().keypad);
  session->Keys({"KPEnter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  ExpectTerminal(AdvertScreen());  // a test program: the default address, whatever the build's
  session->Keys({"KPEnter"});
  ASSERT_TRUE(session->WaitForRow(10, "     Gross fees"));
  const auto on_the_keypad = [this](const std::string& figure) {
    std::vector<std::string> keys;
    for (const char digit : figure) keys.push_back(std::string("KP") + digit);
    keys.push_back("KPEnter");
    session->Keys(keys);
  };
  for (const char* figure : {"100000", "1", "0"}) on_the_keypad(figure);
  ASSERT_TRUE(session->WaitForRow(17, "     Number of part time employees"));
  ExpectTerminal(InputScreen({"100000", "1", "0"}));
  on_the_keypad("0");
  ASSERT_TRUE(session->WaitForRow(24, "Do you want a print"));
  ExpectTerminal(ExampleOneQuestion());
  session->Type("y");
  session->Keys({"KPEnter"});
  ExpectEnded();
  const auto rows = session->Screen();
  const Screen last = AfterTheAnswer(ExampleOneQuestion(), "y");
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_EQ(rows[i], Utf8FromCodePage(last[i])) << "row " << i + 1;
  EXPECT_EQ(testing::Slurp(dir / "lpt1.prn"), testing::ExampleOneReport());
}

// The keypad's other keys: its signs are characters, and a Break keeps what it typed.
TEST_F(TerminalTest, TheKeypadsSignsAreCharacters) {
  Start();
  WaitForFirstWait();
  session->Keys({"KP1", "KP.", "KP+", "KP-", "KP*", "KP/", "KP9"});
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 1.+-*/9"));
  ExpectCursor(21, 21);
  session->Keys({"C-\\"});
  ExpectEnded();
}

// Alt with a letter, as a terminal sends it (ESC and the letter): one blank cell of code 0,
// and nothing typed before it is erased; Backspace takes it away as one character.
TEST_F(TerminalTest, AltWithALetterAddsOneCellOfCodeZero) {
  Start();
  WaitForFirstWait();
  session->Type("12");
  session->Keys({"M-a"});
  session->Type("3");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12 3"));
  ExpectCursor(21, 18);
  session->Keys({"BSpace", "BSpace"});
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12" + std::string(65, ' ')));
  ExpectCursor(21, 16);
  session->Keys({"M-x", "Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  session->Keys({"C-\\"});
  ExpectEnded();
}

// The Break key is the program's: a script that started it goes on once it has ended, and no
// process but the program sees the key (a non-interactive dash would die of a quit signal).
TEST_F(TerminalTest, ABreakEndsTheProgramAndTheScriptGoesOn) {
  session = std::make_unique<TmuxSession>(
      "cd " + Quote(dir.string()) + " && sh -c " +
      Quote(Quote(INDEMNITY_BINARY) + " 2> stderr; printf \"after: %s\" $?; touch done") +
      "; exec sleep 600");
  WaitForFirstWait();
  session->Type("12");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12"));
  session->Keys({"C-\\"});
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "done"); }));
  ASSERT_TRUE(session->WaitForRow(25, "after: 0"));
  EXPECT_EQ(session->Screen()[20], Padded("Press RETURN 12"));
  EXPECT_EQ(testing::Slurp(dir / "stderr"), "");
}

TEST_F(TerminalTest, BreakWhileTypingEndsAtOnce) {
  Start();
  WaitForFirstWait();
  session->Type("12");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12"));
  session->Keys({"C-\\"});
  ExpectEnded();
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
    ExpectEnded();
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
  ExpectEnded();
}

TEST_F(TerminalTest, ZeroPrincipalsEndWithTheErrorReport) {
  Start();
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "0", "0", "0"});
  ExpectEnded();
  EXPECT_EQ(session->Screen()[1].substr(0, 26), ErrorReport(11, 117));
}

TEST_F(TerminalTest, APrinterFaultEndsWithItsReport) {
  fs::create_directories(dir / "lpt1.prn");  // a spool "file" that cannot be opened
  Start(80, 25, "", INDEMNITY_FILE);
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "y"});
  ExpectEnded();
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
  for (const auto& [columns, rows] : {std::pair{79, 24}, std::pair{80, 23}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    fs::remove(dir / "after");
    Start(columns, rows);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(testing::Slurp(dir / "stderr"),
              "indemnity needs a terminal of at least 80 columns and 24 rows; this one has " +
                  std::to_string(columns) + " columns and " + std::to_string(rows) +
                  " rows: make the window at least 80 columns by 24 rows\n");
    EXPECT_EQ(session->Screen()[0].substr(0, 8), "[exit 1]");
  }
}

// The command line is read before the terminal is touched: the modes stay, nothing is drawn.
TEST_F(TerminalTest, HelpVersionAndABadArgumentLeaveTheTerminalAlone) {
  struct Case {
    const char* argument;
    int status;
    const char* out_start;
    const char* err;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: indemnity [--help | --version]", ""},
      {"--version", 0, "indemnity 1.0.0", ""},
      {"--colour", 2, "",
       "indemnity: unknown argument '--colour'; it takes none (indemnity --help shows the "
       "usage)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    fs::remove(dir / "after");
    session = std::make_unique<TmuxSession>(
        "cd " + Quote(dir.string()) + " && stty -g > before && " + Quote(INDEMNITY_BINARY) + " " +
        c.argument + " > out 2> stderr; echo $? > status; stty -g > after; exec sleep 600");
    ASSERT_TRUE(Ended());
    EXPECT_EQ(testing::Slurp(dir / "status"), std::to_string(c.status) + "\n");
    EXPECT_EQ(testing::Slurp(dir / "out").rfind(c.out_start, 0), 0u) << testing::Slurp(dir / "out");
    EXPECT_EQ(testing::Slurp(dir / "stderr"), c.err);
    EXPECT_EQ(testing::Slurp(dir / "before"), testing::Slurp(dir / "after"));
    EXPECT_EQ(session->Screen()[0], Padded(""));
  }
}

// A terminal whose entry has no colours and no cursor hiding (vt100) is sent neither, and still
// shows every glyph; one that cannot place its cursor (dumb) is refused like no terminal.
TEST_F(TerminalTest, WhatTheTerminalsEntryLacksIsNeverSent) {
  Start(80, 25, "sleep 0.5; TERM=vt100 ");
  session->Command("pipe-pane -o " + Quote("cat > " + Quote((dir / "raw").string())));
  WaitForFirstWait();
  ExpectCursor(21, 14);
  EXPECT_EQ(session->Screen()[8].substr(0, 24), "This is a simple program");
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "n"});
  ExpectEnded();
  const std::string raw = testing::Slurp(dir / "raw");
  EXPECT_NE(raw.find("\xc2\xa3  4950.00"), std::string::npos);
  EXPECT_FALSE(std::regex_search(raw, std::regex("\x1b\\[[0-9;]*m"))) << "a colour sequence";
  EXPECT_EQ(raw.find("\x1b[?25"), std::string::npos);

  fs::remove(dir / "after");
  Start(80, 25, "TERM=dumb ");
  ASSERT_TRUE(Ended());
  EXPECT_EQ(testing::Slurp(dir / "stderr"),
            "indemnity needs a terminal that can place its cursor; TERM names one that cannot\n");
  EXPECT_EQ(session->Screen()[0].substr(0, 8), "[exit 1]");
}

// Ctrl-Z is a character like Ctrl-C (code 26, its glyph an arrow), not a suspend, and the manual
// says so.
TEST_F(TerminalTest, CtrlZTypesItsCharacter) {
  Start();
  WaitForFirstWait();
  session->Keys({"C-z"});
  ASSERT_TRUE(session->WaitForRow(21, Utf8("Press RETURN \x1a")));
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  session->Keys({"C-\\"});
  ExpectEnded();
  const std::string manual = testing::Slurp(INDEMNITY_SOURCE_DIR "/doc/indemnity.1");
  const auto entry = manual.find(".B Ctrl\\-Z\n");
  ASSERT_NE(entry, std::string::npos);
  const std::string text = manual.substr(entry, manual.find(".PP", entry) - entry);
  EXPECT_NE(text.find("code 26"), std::string::npos) << text;
  EXPECT_EQ(text.find("stops the program"), std::string::npos) << text;
}

// A file-size limit that the report meets half-way: the write fails, which is the printer out
// of paper (27), and the terminal is given back; the process is not killed with it still taken.
TEST_F(TerminalTest, AFileSizeLimitMidReportIsErrorTwentySeven) {
  Start(80, 25, "prlimit --fsize=100 ", INDEMNITY_FILE);
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(testing::Slurp(dir / "lpt1.prn").size(), 100u);
  // One line below where the report had moved the screen's cursor (row 20).
  EXPECT_EQ(session->Screen()[20].substr(0, 26), ErrorReport(27, 211));
}

TEST(NoTerminal, IsRefusedWithAMessage) {
  const std::string out =
      Shell(Quote(INDEMNITY_BINARY) + " </dev/null 2>&1 >/dev/null; echo \"status $?\"");
  EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace indemnity::e2e
