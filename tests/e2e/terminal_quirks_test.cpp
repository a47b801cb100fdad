// SPDX-License-Identifier: MIT
// The real program in terminals as people have them: a break typed together with keys, a stop
// and a suspend, a cursor answer that comes late, a terminal left non-blocking or that stops
// taking output, a window of 80x24, a single-byte locale, GNU screen and xterm.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calculator/expected_screens.h"
#include "files.h"
#include "program_run.h"
#include "report_bytes.h"
#include "screen/code_page.h"
#include "terminal/terminal_model.h"
#include "tmux_session.h"

extern char** environ;

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing::screens;
using testing::Padded;
using testing::Slurp;

// The parent and state of a process, from /proc; 0 and ' ' when it has gone.
struct ProcessInfo {
  int parent = 0;
  char state = ' ';
  std::string name;
};
ProcessInfo Info(int pid) {
  const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
  const auto open = stat.find('(');
  const auto close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {};
  ProcessInfo info;
  info.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 2));
  rest >> info.state >> info.parent;
  return info;
}
bool Gone(int pid) {
  const char state = Info(pid).state;
  return state == ' ' || state == 'Z';
}
// A descendant of `root` (a process this test started) with the given name; 0 when none.
int Descendant(int root, const std::string& name) {
  std::vector<int> family{root};
  for (bool grew = true; grew;) {
    grew = false;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return 0;
    while (const dirent* entry = ::readdir(proc)) {
      const int pid = std::atoi(entry->d_name);
      if (pid <= 0 || std::find(family.begin(), family.end(), pid) != family.end()) continue;
      const ProcessInfo info = Info(pid);
      if (std::find(family.begin(), family.end(), info.parent) == family.end()) continue;
      if (info.name == name && info.state != 'Z') {
        ::closedir(proc);
        return pid;
      }
      family.push_back(pid);
      grew = true;
    }
    ::closedir(proc);
  }
  return 0;
}
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return ready();
}
// The shell creates the file before stty has written into it.
bool Written(const fs::path& path) { return fs::exists(path) && fs::file_size(path) > 0; }
bool Have(const std::string& tool) {
  return Shell("command -v " + tool + " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// A process of the test's own (the tmux server of its session) held stopped, and continued
// whatever way the test ends.
class Stopped {
 public:
  explicit Stopped(int pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
  ~Stopped() { Continue(); }
  void Continue() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  int pid_;
};

class QuirksTest : public ProgramRun {
 protected:
  // The program in a fresh terminal, `before` its command line (a wrapper, settings), `after`
  // it what the shell does next.
  void Start(int columns = 80, int rows = 25, const std::string& before = "",
             const std::string& after = "") {
    Run(INDEMNITY_BINARY, columns, rows, before, after);
  }
  int ShellPid() { return std::stoi(session->Command("display-message -p '#{pane_pid}'")); }
  int ServerPid() { return std::stoi(session->Command("display-message -p '#{pid}'")); }
  int ProgramPid() {
    const int shell = ShellPid();
    int pid = 0;
    WaitFor([&] { return (pid = Descendant(shell, "indemnity")) != 0; });
    return pid;
  }
  std::string Modes() { return Shell("stty -g < " + Quote(session->PaneTty())); }
};

// The terminals beyond tmux: their tests need GNU screen, xterm and Xvfb, and the locale
// sources, and carry the ctest label `terminals`.
class OtherTerminalsTest : public QuirksTest {
 protected:
  // The program under GNU screen, itself in the tmux session; screen's session, which runs apart
  // from the pane's process group, is ended however the test ends.
  void StartUnderScreen() {
    const fs::path sockets = dir / "screens";
    fs::create_directories(sockets);
    fs::permissions(sockets, fs::perms::owner_all);
    {
      std::ofstream rc(dir / "screenrc");
      rc << "startup_message off\nterm screen\n";
    }
    const std::string d = Quote(dir.string());
    session = std::make_unique<TmuxSession>(
        "cd " + d + " && SCREENDIR=" + Quote(sockets.string()) + " screen -c " +
        Quote((dir / "screenrc").string()) + " sh -c " +
        Quote("echo $TERM > term; " + Quote(INDEMNITY_BINARY) + " 2> stderr; touch done"));
    quit_screen_ = "SCREENDIR=" + Quote(sockets.string()) + " screen -X quit >/dev/null 2>&1";
  }
  ~OtherTerminalsTest() override {
    if (!quit_screen_.empty()) std::system(quit_screen_.c_str());
  }

 private:
  std::string quit_screen_;
};

// Ctrl-\ and three keys in one write: the break wins and none of the keys is echoed. The race
// is the kernel's, so it is run a few times.
TEST_F(QuirksTest, ABreakTypedTogetherWithKeysWinsOverThem) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Start();
    WaitForFirstWait();
    session->Keys({"C-\\", "xyz"});
    ExpectEnded();
    EXPECT_EQ(session->Screen()[20], Padded("Press RETURN "));
    fs::remove(dir / "after");
  }
}

TEST_F(QuirksTest, AfterAStopAndContinueTheCursorIsShownAgain) {
  Start();
  WaitForFirstWait();
  const int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGSTOP);
  ASSERT_TRUE(WaitFor([&] { return Info(pid).state == 'T'; }));
  Shell("printf '\\033[H\\033[2J' > " + Quote(session->PaneTty()));
  ASSERT_TRUE(session->WaitUntil([&] { return session->Screen()[20].rfind("Press", 0) != 0; }));
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN"));
  ASSERT_TRUE(session->WaitUntil([&] { return session->CursorAt().visible; }));
  EXPECT_EQ(session->CursorAt().row, 21);
  EXPECT_EQ(session->CursorAt().column, 14);
  session->Keys({"C-\\"});
  ExpectEnded();
}

// A suspend asked for from outside (as a shell's job control does) gives the terminal back
// before the process stops, and takes it again, repainted, with the cursor shown, when continued.
TEST_F(QuirksTest, ASuspendGivesTheTerminalBackAndAContinueTakesItAgain) {
  Start();
  WaitForFirstWait();
  const int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  const std::string running = Modes();
  ::kill(pid, SIGTSTP);
  ASSERT_TRUE(WaitFor([&] { return Info(pid).state == 'T'; }));
  EXPECT_EQ(Modes(), Slurp(dir / "before"));
  EXPECT_TRUE(session->CursorAt().visible);
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(WaitFor([&] { return Modes() == running; }));
  ASSERT_TRUE(session->WaitUntil([&] { return session->CursorAt().visible; }));
  ExpectTerminal(ExplanationScreen());
  session->Type("7");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 7"));
  EXPECT_EQ(session->CursorAt().column, 15);
  session->Keys({"C-\\"});
  ExpectEnded();
}

// The terminal answers the cursor query only after the break has ended the run: the answer is
// taken in by the program, not left for the shell to read.
TEST_F(QuirksTest, ALateCursorAnswerDoesNotReachTheShell) {
  // After the run the shell reads for half a second whatever is left in the terminal's input.
  Start(80, 25, "sleep 1; ", "stty -icanon min 0 time 5; cat > leftover; ");
  const int server = ServerPid();
  const int shell = ShellPid();
  const std::string tty = Quote(session->PaneTty());
  {
    Stopped held(server);  // the terminal takes output but answers nothing
    int pid = 0;
    ASSERT_TRUE(WaitFor([&] { return (pid = Descendant(shell, "indemnity")) != 0; }));
    // Once the terminal has left line mode the program watches for the break; the query follows.
    ASSERT_TRUE(WaitFor([&] {
      return Written(dir / "before") && Shell("stty -g < " + tty) != Slurp(dir / "before");
    }));
    std::this_thread::sleep_for(100ms);
    ::kill(pid, SIGQUIT);
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(session->WaitUntil([&] { return Written(dir / "after"); }));
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "leftover"); }));
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(Slurp(dir / "leftover"), "");
  EXPECT_EQ(Slurp(dir / "before"), Slurp(dir / "after"));
}

// Floods the terminal with repaints while it takes no output.
void FloodWithRepaints(int pid) {
  for (int i = 0; i < 150; ++i) {
    ::kill(pid, SIGWINCH);
    std::this_thread::sleep_for(3ms);
  }
}

// The terminal's shared file description left non-blocking by an earlier program: the output
// waits for the terminal instead of losing frames.
TEST_F(QuirksTest, ATerminalLeftNonBlockingLosesNoFrames) {
  Start(80, 25,
        "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die; "
        "exec @ARGV' ");
  WaitForFirstWait();
  const int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  // The shared description is non-blocking, as set above.
  const std::string fdinfo = Slurp("/proc/" + std::to_string(pid) + "/fdinfo/1");
  const auto flags = fdinfo.find("flags:");
  ASSERT_NE(flags, std::string::npos);
  EXPECT_NE(std::stoi(fdinfo.substr(flags + 6), nullptr, 8) & O_NONBLOCK, 0) << fdinfo;
  {
    Stopped held(ServerPid());
    FloodWithRepaints(pid);
  }
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Screen()[20].rfind("Press RETURN", 0) == 0 && session->CursorAt().visible;
  }));
  std::this_thread::sleep_for(300ms);
  ExpectTerminal(ExplanationScreen());
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  session->Keys({"C-\\"});
  ExpectEnded();
}

// A terminal that has stopped taking output: SIGTERM and SIGHUP still end the run at once, and
// the terminal's modes are given back.
TEST_F(QuirksTest, TerminateAndHangUpEndTheRunWhileOutputIsBlocked) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Start();
    WaitForFirstWait();
    const int pid = ProgramPid();
    ASSERT_GT(pid, 0);
    long long took_ms = 0;
    {
      Stopped held(ServerPid());
      FloodWithRepaints(pid);
      const auto sent = std::chrono::steady_clock::now();
      ::kill(pid, signal_number);
      EXPECT_TRUE(WaitFor([&] { return Gone(pid); }, 5000ms));
      took_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent)
                    .count();
    }
    std::printf("signal %d ended a run with blocked output in %lld ms\n", signal_number, took_ms);
    EXPECT_LT(took_ms, 3000);
    ASSERT_TRUE(session->WaitUntil([&] { return Written(dir / "after"); }));
    EXPECT_EQ(Slurp(dir / "before"), Slurp(dir / "after"));
    fs::remove(dir / "after");
  }
}

// A window of 80x24 is used as it is: no request to grow is sent.
TEST_F(QuirksTest, AWindowOf80x24IsNotAskedToGrow) {
  Start(80, 24, "sleep 0.5; ");
  session->Command("pipe-pane -o " + Quote("cat > " + Quote((dir / "raw").string())));
  WaitForFirstWait();
  ExpectCursor(21, 14);
  session->Keys({"C-\\"});
  ExpectEnded();
  EXPECT_EQ(Slurp(dir / "stderr"), "");
  EXPECT_EQ(Slurp(dir / "raw").find("\x1b[8;"), std::string::npos);
}

// Resized to 24 rows during the run and back: it goes on, and row 25 comes back with the rest.
TEST_F(QuirksTest, AWindowResizedTo24RowsKeepsRunning) {
  Start();
  WaitForFirstWait();
  session->Keys({"Enter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  std::this_thread::sleep_for(200ms);
  auto advert = session->Screen();
  session->Resize(80, 24);
  ASSERT_TRUE(session->WaitUntil([&] { return session->Screen().size() == 24; }));
  session->Type("7");
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN 7"));
  session->Resize(80, 25);
  ASSERT_TRUE(session->WaitUntil([&] { return session->Screen().size() == 25; }));
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN 7"));
  std::this_thread::sleep_for(300ms);
  advert[23] = Padded("Press RETURN 7");
  EXPECT_EQ(session->Screen(), advert);
  ExpectCursor(24, 15);
  session->Keys({"C-\\"});
  ExpectEnded();
}

// A single-byte locale: the pound sign goes out as byte A3, and a typed A3 is the pound sign.
TEST_F(OtherTerminalsTest, InAnIso88591LocaleThePoundSignIsByteA3) {
  const std::filesystem::path locales = dir / "locales";
  if (const std::string why = MakeIso88591Locale(locales); !why.empty())
    GTEST_SKIP() << "localedef could not build en_GB.ISO-8859-1 (Debian: locales): " << why;
  // A terminal with background colour erase, so that no painted blanks come between the
  // question and the echo in the raw bytes.
  Start(80, 25,
        "sleep 0.5; TERM=xterm-256color LOCPATH=" + Quote(locales.string()) +
            " LC_ALL=en_GB.ISO-8859-1 ");
  session->Command("pipe-pane -o " + Quote("cat > " + Quote((dir / "raw").string())));
  WaitForFirstWait();
  session->Keys({"Enter", "Enter"});
  ASSERT_TRUE(session->WaitForRow(10, "     Gross fees"));
  for (const char* figure : {"100000", "1", "0", "0"}) {
    session->Type(figure);
    session->Keys({"Enter"});
  }
  ASSERT_TRUE(session->WaitForRow(24, "Do you want a print"));
  const std::string question = "Do you want a print ? (Y/N) ? ";
  session->Command("send-keys -H a3");
  // tmux itself shows the byte as no character; the program's echo is read from the raw bytes.
  ASSERT_TRUE(session->WaitUntil([&] {
    const std::string raw = Slurp(dir / "raw");
    const auto asked = raw.find(question);
    return asked != std::string::npos && raw.find('\xa3', asked) != std::string::npos;
  }));
  session->Keys({"C-\\"});
  ASSERT_TRUE(session->WaitUntil([&] { return Written(dir / "after"); }));
  const std::string raw = Slurp(dir / "raw");
  EXPECT_NE(raw.find("Basic premium per Principal = \xa3  4950.00"), std::string::npos);
  // The echo, one byte, in the cell after the question.
  const auto asked = raw.find(question);
  ASSERT_NE(asked, std::string::npos);
  const std::string after = std::regex_replace(raw.substr(asked + question.size()),
                                               std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
  EXPECT_EQ(after.substr(0, 1), "\xa3");
  EXPECT_EQ(raw.find("\xc2\xa3"), std::string::npos);
}

// A single-byte locale: an 8-bit CSI sequence is dropped whole, as its 7-bit form is, and Alt
// with a character (ESC and its byte) is one blank.
TEST_F(OtherTerminalsTest, InAnIso88591LocaleAn8BitSequenceIsNoKey) {
  const std::filesystem::path locales = dir / "locales";
  if (const std::string why = MakeIso88591Locale(locales); !why.empty())
    GTEST_SKIP() << "localedef could not build en_GB.ISO-8859-1 (Debian: locales): " << why;
  Start(80, 25,
        "sleep 0.5; TERM=xterm-256color LOCPATH=" + Quote(locales.string()) +
            " LC_ALL=en_GB.ISO-8859-1 ");
  WaitForFirstWait();
  // 1, CSI 3 1 m, X, then ESC and e acute (byte E9), then 2.
  session->Command("send-keys -H 31 9b 33 31 6d 58 1b e9 32");
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 1X 2"));
  ExpectCursor(21, 18);
  session->Keys({"C-\\"});
  ExpectEnded();
}

// GNU screen erases without the background colour: the program paints its black itself. Read
// back through tmux, around screen, with the colours of every cell.
TEST_F(OtherTerminalsTest, UnderGnuScreenClearedCellsAreBlack) {
  if (!Have("screen")) GTEST_SKIP() << "GNU screen is not installed (Debian: screen)";
  StartUnderScreen();
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN"));
  EXPECT_EQ(Slurp(dir / "term"), "screen\n");
  std::this_thread::sleep_for(200ms);
  const std::string cells = session->Command("capture-pane -e -p -N");
  // One colour setting at the start, grey on black, and none after it: every cell, blank or not,
  // is grey on black.
  std::size_t text = 0;
  while (text < cells.size() && cells[text] == '\x1b') text = cells.find('m', text) + 1;
  EXPECT_NE(cells.substr(0, text).find("40m"), std::string::npos) << cells.substr(0, 40);
  EXPECT_EQ(cells.find('\x1b', text), std::string::npos) << cells;
  const int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "done"); }));
}

// GNU screen passes the keypad on in the mode the program asks for: its digits and signs are
// themselves and its Enter is Enter.
TEST_F(OtherTerminalsTest, UnderGnuScreenTheKeypadTypes) {
  if (!Have("screen")) GTEST_SKIP() << "GNU screen is not installed (Debian: screen)";
  StartUnderScreen();
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN"));
  session->Keys({"KP1", "KP2", "KP.", "KP+", "KP-", "KP*", "KP/"});
  ASSERT_TRUE(session->WaitForRow(21, "Press RETURN 12.+-*/"));
  session->Keys({"KPEnter"});
  ASSERT_TRUE(session->WaitForRow(24, "Press RETURN"));
  ExpectCursor(24, 14);
  session->Keys({"C-\\"});
  ASSERT_TRUE(session->WaitUntil([&] { return fs::exists(dir / "done"); }));
  EXPECT_EQ(Slurp(dir / "stderr"), "");
}

// An xterm of its own under a virtual X server of its own, both ended however the test ends;
// keys are typed into it as X key events (xdotool), as a person's keyboard would.
class Xterm {
 public:
  // Starts xterm on `command` (run by sh -c) in a window of `geometry`, logging what it is sent
  // to `log` when one is given; false in `started` when the server did not start.
  Xterm(const std::string& command, const std::string& geometry, const fs::path& log = {}) {
    int number_pipe[2];
    if (::pipe(number_pipe) != 0) return;
    // The X server picks a free display number itself and says which on a pipe.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                     "1024x768x24", "-nolisten", "tcp"});
    ::close(number_pipe[1]);
    std::string number;
    pollfd readable{number_pipe[0], POLLIN, 0};
    char digit = 0;
    while (server_ > 0 && ::poll(&readable, 1, 10000) > 0 &&
           ::read(number_pipe[0], &digit, 1) == 1 && digit != '\n')
      number += digit;
    ::close(number_pipe[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    std::vector<std::string> arguments{"xterm", "-display", display_, "-geometry", geometry};
    if (!log.empty()) {
      arguments.insert(arguments.end(), {"-l", "-lf", log.string()});
    }
    arguments.insert(arguments.end(), {"-e", "sh", "-c", command});
    xterm_ = Spawn(arguments);
  }
  ~Xterm() {
    for (const pid_t pid : {xterm_, server_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;

  bool Started() const { return xterm_ > 0; }
  pid_t Pid() const { return xterm_; }
  // Types the keys (X key names: KP_1, KP_Enter, y) into the window, one after another.
  bool Keys(const std::string& names) {
    const std::string x = "DISPLAY=" + Quote(display_) + " ";
    if (!focused_) {
      // No window manager: the window, once shown, is given the keyboard's focus itself.
      std::string window = Shell(x + "xdotool search --sync --onlyvisible --pid " +
                                 std::to_string(xterm_) + " 2>/dev/null | head -n 1");
      while (!window.empty() && window.back() == '\n') window.pop_back();
      focused_ = !window.empty() && Shell(x + "xdotool windowfocus " + window +
                                          " >/dev/null 2>&1 && echo yes") == "yes\n";
    }
    return focused_ &&
           Shell(x + "xdotool key --delay 20 " + names + " >/dev/null 2>&1 && echo yes") == "yes\n";
  }

 private:
  static pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
  }

  pid_t server_ = 0;
  pid_t xterm_ = 0;
  std::string display_;
  bool focused_ = false;
};

// xterm under a virtual X server, as Debian has it (no window operations): it starts at 80x24
// and the program runs there at once.
TEST_F(OtherTerminalsTest, InAnXtermOf80x24TheProgramRunsAtOnce) {
  if (!Have("xterm") || !Have("Xvfb"))
    GTEST_SKIP() << "xterm and Xvfb are not installed (Debian: xterm, xvfb)";
  const std::string d = dir.string();
  Xterm xterm("cd " + Quote(d) + " && stty size > before && stty -g > modes && " +
                  Quote(INDEMNITY_BINARY) + " 2> stderr; echo $? > status; sleep 600",
              "80x24");
  ASSERT_TRUE(xterm.Started()) << "Xvfb or xterm did not start";
  int pid = 0;
  ASSERT_TRUE(WaitFor([&] { return (pid = Descendant(xterm.Pid(), "indemnity")) != 0; }, 10000ms));
  const std::string tty = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0").string();
  // Running with its terminal taken (the modes changed), in the window as it was.
  EXPECT_TRUE(
      WaitFor([&] { return Shell("stty -F " + Quote(tty) + " -g") != Slurp(dir / "modes"); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Shell("stty -F " + Quote(tty) + " size"), "24 80\n");
  EXPECT_FALSE(Gone(pid)) << Slurp(dir / "stderr");  // running, not refused
  EXPECT_EQ(Slurp(dir / "before"), "24 80\n");
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(
      WaitFor([&] { return fs::exists(dir / "status") && !Slurp(dir / "status").empty(); }));
  EXPECT_EQ(Slurp(dir / "status"), "0\n");
  EXPECT_EQ(Slurp(dir / "stderr"), "");
}

// The worked example typed on xterm's keypad alone (its digits, its Enter at both waits, after
// every figure and after the answer): the same screen, report and exit as on the main keys.
// What xterm was sent is read back through a model terminal, cell by cell.
TEST_F(OtherTerminalsTest, InAnXtermTheWorkedExampleTypedOnTheKeypadAlone) {
  if (!Have("xterm") || !Have("Xvfb") || !Have("xdotool"))
    GTEST_SKIP() << "xterm, Xvfb or xdotool is not installed (Debian: xterm, xvfb, xdotool)";
  const std::string d = dir.string();
  Xterm xterm(
      "cd " + Quote(d) + " && " + Quote(INDEMNITY_FILE) + " 2> stderr; echo $? > status; sleep 600",
      "80x25", dir / "raw");
  ASSERT_TRUE(xterm.Started()) << "Xvfb or xterm did not start";
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "raw").find("Press RETURN") != std::string::npos; },
                      10000ms));
  ASSERT_TRUE(
      xterm.Keys("KP_Enter KP_Enter KP_1 KP_0 KP_0 KP_0 KP_0 KP_0 KP_Enter KP_1 KP_Enter "
                 "KP_0 KP_Enter KP_0 KP_Enter y KP_Enter"))
      << "xdotool could not type into the xterm";
  ASSERT_TRUE(
      WaitFor([&] { return fs::exists(dir / "status") && !Slurp(dir / "status").empty(); }));
  EXPECT_EQ(Slurp(dir / "status"), "0\n");
  EXPECT_EQ(Slurp(dir / "stderr"), "");
  EXPECT_EQ(Slurp(dir / "lpt1.prn"), testing::ExampleOneReport());
  // The log is written as xterm reads: wait until the run's end bytes are in it.
  ASSERT_TRUE(
      WaitFor([&] { return Slurp(dir / "raw").find("\x1b[?1l\x1b>") != std::string::npos; }));
  testing::TerminalModel model;
  model.Feed(Slurp(dir / "raw"));
  const Screen last = AfterTheAnswer(ExampleOneQuestion(), "y");
  for (int row = 1; row <= 24; ++row) {
    std::u32string shown, expected;
    for (int column = 1; column <= 80; ++column) {
      shown += model.At(row, column).glyph;
      expected += GlyphOf(static_cast<std::uint8_t>(last[row - 1][column - 1]));
    }
    EXPECT_TRUE(shown == expected) << "row " << row;
  }
  EXPECT_FALSE(model.KeypadApplication());
  EXPECT_FALSE(model.CursorKeysApplication());
}

}  // namespace
}  // namespace indemnity::e2e
