// SPDX-License-Identifier: MIT
// Printers that do not take the report: a port that waits, a print command that never ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calculator/expected_screens.h"
#include "calculator/locations.h"
#include "print_run.h"
#include "report_bytes.h"
#include "silent_service.h"

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads a FIFO until its writer closes it, or `limit` passes.
std::string ReadFifo(const fs::path& fifo, milliseconds limit) {
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "<cannot open>";
  std::string got;
  const auto deadline = Clock::now() + limit;
  bool opened_by_writer = false;
  while (Clock::now() < deadline) {
    pollfd reader{fd, POLLIN, 0};
    ::poll(&reader, 1, 50);
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
      opened_by_writer = true;
    } else if (n == 0 && (opened_by_writer || (reader.revents & POLLHUP) != 0)) {
      break;  // the writer has closed its end
    }
  }
  ::close(fd);
  return got;
}

class PortWaitTest : public PrintRun {
 protected:
  // The spool "file" is a FIFO that nobody reads: the first byte waits in the open.
  void StartWithAFifo(const std::string& environment = "") {
    ASSERT_EQ(::mkfifo((dir / "lpt1.prn").c_str(), 0600), 0);
    Start(INDEMNITY_FILE, environment);
  }
  // Waits until the run has reached the print-out, which is then stuck.
  void AnswerYesAndWaitForThePort() {
    AnswerYes();
    ASSERT_TRUE(session->WaitForRow(23, "Do you want a print ? (Y/N) ? y"));
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_FALSE(fs::exists(dir / "after"));
  }
};

TEST_F(PortWaitTest, AStuckPortEndsWithTimeOut) {
  StartWithAFifo();
  AnswerYesAndWaitForThePort();
  const auto stuck = Clock::now();
  ASSERT_TRUE(Ended(milliseconds(40000)));
  const double seconds = SecondsSince(stuck);
  RecordProperty("seconds_to_error_24", std::to_string(seconds));
  std::printf("stuck port to error 24: %.2f s\n", seconds + 0.3);
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(24, location::kReportPerPrincipalText));
}

TEST_F(PortWaitTest, ABreakDuringTheWaitIsActedOnAtTheNextItem) {
  StartWithAFifo();
  AnswerYesAndWaitForThePort();
  session->Keys({"C-\\"});
  std::this_thread::sleep_for(milliseconds(300));
  // The printer comes on line: the item being sent goes out whole, the next one is not sent.
  EXPECT_EQ(ReadFifo(dir / "lpt1.prn", milliseconds(10000)), "Basic premium per Principal = \x9c");
  ExpectEnded();
}

TEST_F(PortWaitTest, ARequestToGoEndsTheWait) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    StartWithAFifo();
    AnswerYesAndWaitForThePort();
    const int pid = session->ProgramPid("indemnity_file");
    ASSERT_GT(pid, 0);
    const auto sent = Clock::now();
    ::kill(pid, signal_number);
    ExpectEnded();  // within the time of a wait slice, not of the port's time-out
    std::printf("signal %d to the shell prompt: %.3f s\n", signal_number, SecondsSince(sent));
    fs::remove(dir / "after");
    fs::remove(dir / "lpt1.prn");
  }
}

TEST_F(PortWaitTest, ClosingTheTerminalEndsTheWait) {
  // As for the closed terminal at a prompt: no leak check, whose stop-the-world can spin on the
  // hang-up signals that follow.
  StartWithAFifo("ASAN_OPTIONS=detect_leaks=0 ");
  AnswerYesAndWaitForThePort();
  const int pid = session->ProgramPid("indemnity_file");
  ASSERT_GT(pid, 0);
  session->KillPane();
  EXPECT_TRUE(session->WaitUntil([&] {
    const std::string stat = testing::Slurp("/proc/" + std::to_string(pid) + "/stat");
    return ::kill(pid, 0) != 0 || stat.find(") Z ") != std::string::npos;
  }));
}

class PrintCommandTest : public PrintRun {
 protected:
  // The print command: saves its pid and the report, then does not end.
  void StartWithAHungCommand() {
    std::FILE* script = std::fopen((dir / "print-command").c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("echo $$ > command.pid; cat > job; exec sleep 100\n", script);
    std::fclose(script);
    Start(INDEMNITY_CMD);
  }
  ~PrintCommandTest() override {
    const std::string pid = testing::Slurp(dir / "command.pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
  }
};

TEST_F(PrintCommandTest, ABreakEndsTheWaitForAHungCommand) {
  StartWithAHungCommand();
  AnswerYes();
  // The whole report has reached the command, and the program waits for it to end.
  ASSERT_TRUE(session->WaitUntil(
      [&] { return testing::Slurp(dir / "job") == testing::ExampleOneReport(); }));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_FALSE(fs::exists(dir / "after"));
  const auto struck = Clock::now();
  session->Keys({"C-\\"});
  ExpectEnded();
  std::printf("Break to the shell prompt: %.3f s\n", SecondsSince(struck));
  // The command is left running with what it has.
  const int command = std::stoi(testing::Slurp(dir / "command.pid"));
  EXPECT_EQ(::kill(command, 0), 0);
  EXPECT_EQ(testing::Slurp(dir / "stderr"), "");
}

TEST_F(PrintCommandTest, TheRunWaitsForACommandThatEnds) {
  std::FILE* script = std::fopen((dir / "print-command").c_str(), "w");
  ASSERT_NE(script, nullptr);
  std::fputs("sleep 1; cat > job\n", script);
  std::fclose(script);
  Start(INDEMNITY_CMD);
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(testing::Slurp(dir / "job"),
            testing::ExampleOneReport());  // complete when the run ended
}

// The print command starts with every signal at its default and none blocked, though the
// program ignores some (a broken pipe, a file too large).
TEST_F(PrintCommandTest, TheCommandStartsWithTheDefaultSignals) {
  std::FILE* script = std::fopen((dir / "print-command").c_str(), "w");
  ASSERT_NE(script, nullptr);
  // What a program the command starts inherits: grep reads its own.
  std::fputs("cat > job; exec grep -E '^Sig(Ign|Blk)' /proc/self/status > signals\n", script);
  std::fclose(script);
  Start(INDEMNITY_CMD);
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(testing::Slurp(dir / "signals"),
            "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// After the terminal is given back, one line on standard error for a run that ended on a
// run-time error, and nothing for the other endings.
class EndingLineTest : public PrintRun {};

TEST_F(EndingLineTest, IsWrittenOnlyAfterARunTimeError) {
  struct Ending {
    const char* what;
    std::vector<std::string> figures;
    std::string planted;  // a symbolic link in place of the spool file, in a shared directory
    const char* line;
  };
  const Ending endings[] = {
      {"no principals",
       {"100000", "0", "0", "0"},
       "",
       "indemnity: the number of principals is 0 (a line without a number reads as 0), and the "
       "gross fees cannot be divided by it; type 1 or more\n"},
      {"gross fees too large",
       {"1E39"},
       "",
       "indemnity: the gross fees typed are too large (above 3.4E+38)\n"},
      {"a planted link", {"100000", "1", "0", "0", "y"}, "victim", nullptr},
      {"printed to the file", {"100000", "1", "0", "0", "y"}, "", ""},
      {"not printed", {"100000", "1", "0", "0", "n"}, "", ""},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    if (!e.planted.empty()) {
      fs::permissions(dir, fs::perms(01777));  // shared, as /tmp is
      fs::create_symlink(dir / e.planted, dir / "lpt1.prn");
    }
    Start(INDEMNITY_FILE);
    WaitForFirstWait();
    session->Keys({"Enter", "Enter"});
    EnterFigures(e.figures);
    ExpectEnded();
    const std::string expected =
        e.line != nullptr ? e.line
                          : "indemnity: will not print to lpt1.prn: it is a symbolic link in a "
                            "directory that others can write to, so anyone could have put it "
                            "there; remove it, or name the file it leads to\n";
    EXPECT_EQ(testing::Slurp(dir / "stderr"), expected);
    if (!e.planted.empty()) {
      EXPECT_FALSE(fs::exists(dir / e.planted));
    }
    fs::remove(dir / "after");
    fs::remove(dir / "lpt1.prn");
    fs::permissions(dir, fs::perms(0755));
  }
}

// The shared libraries a process has mapped, by file name.
std::vector<std::string> MappedLibraries(int pid) {
  std::vector<std::string> libraries;
  std::istringstream maps(testing::Slurp("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    if (libraries.empty() || libraries.back() != name) libraries.push_back(name);
  }
  return libraries;
}

// Those of the print service's client library and of the libraries it brings.
std::vector<std::string> PrintServiceLibraries(const std::vector<std::string>& libraries) {
  std::vector<std::string> found;
  for (const std::string& name : libraries)
    for (const char* own : {"libcups.", "libgnutls.", "libavahi-client.", "libgssapi_krb5.",
                            "libkrb5.", "libdbus-1.", "libsystemd."})
      if (name.starts_with(own)) found.push_back(name);
  return found;
}

// The processes whose parent is `pid`.
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> children;
  std::istringstream list(testing::Slurp("/proc/" + std::to_string(pid) + "/task/" +
                                         std::to_string(pid) + "/children"));
  for (int child; list >> child;) children.push_back(child);
  return children;
}

// The state letter of process `pid` (R, S, T, Z...), or 0 when it is gone.
char StateOf(int pid) {
  const std::string stat = testing::Slurp("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(") ");
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool Gone(int pid) { return ::kill(pid, 0) != 0 || StateOf(pid) == 'Z'; }

class PrintRunOnly : public PrintRun {};

// The print service's library is mapped only in the helper that reaches the service, once a
// byte goes to it: never in the program, whose start pays nothing for printing.
class PrintServiceLibraryTest : public PrintRun {
 protected:
  // Starts the run against a service that takes connections and never answers, and waits
  // until the print-out waits on it: the program's pid, and its helper's.
  std::pair<int, int> StartWaitingOnTheService() {
    Start(INDEMNITY_CUPS, "CUPS_SERVER=" + Quote(socket.string()) + " LPDEST=office ");
    AnswerYes();
    const int pid = session->ProgramPid("indemnity_cups");
    int helper = 0;
    EXPECT_TRUE(session->WaitUntil([&] {
      const auto children = ChildrenOf(pid);
      helper = children.empty() ? 0 : children.front();
      return helper > 0 &&
             testing::Slurp("/proc/" + std::to_string(helper) + "/maps").find("/libcups.so.2") !=
                 std::string::npos;
    }));
    return {pid, helper};
  }
  fs::path socket = dir / "cups.sock";
  testing::SilentService silent{socket};
};

TEST_F(PrintServiceLibraryTest, IsMappedOnlyInTheHelperWhenTheReportIsPrinted) {
  Start(INDEMNITY_CUPS, "CUPS_SERVER=" + Quote(socket.string()) + " LPDEST=office ");
  WaitForFirstWait();
  const int pid = session->ProgramPid("indemnity_cups");
  ASSERT_GT(pid, 0);
  const auto at_start = MappedLibraries(pid);
  EXPECT_FALSE(at_start.empty());  // the maps were read: the C library at least
  EXPECT_EQ(PrintServiceLibraries(at_start), std::vector<std::string>{});
  EXPECT_EQ(ChildrenOf(pid), std::vector<int>{});
  session->Keys({"Enter", "Enter"});
  EnterFigures({"100000", "1", "0", "0", "y"});
  // The first byte waits for the service that does not answer: the library is in the helper.
  int helper = 0;
  EXPECT_TRUE(session->WaitUntil([&] {
    const auto children = ChildrenOf(pid);
    if (children.size() != 1) return false;
    helper = children.front();
    const auto printing = PrintServiceLibraries(MappedLibraries(helper));
    return std::find_if(printing.begin(), printing.end(), [](const std::string& name) {
             return name.starts_with("libcups.so.2");
           }) != printing.end();
  }));
  EXPECT_EQ(PrintServiceLibraries(MappedLibraries(pid)), std::vector<std::string>{});
  ::kill(pid, SIGTERM);
  ExpectEnded();
  EXPECT_TRUE(Gone(helper));
}

// A request to go while the print service is waited for ends the run within a second or two,
// and the helper with it.
TEST_F(PrintServiceLibraryTest, ARequestToGoEndsTheWaitAndTheHelper) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const auto started = StartWaitingOnTheService();
    const int pid = started.first, helper = started.second;
    ASSERT_GT(helper, 0);
    const auto sent = Clock::now();
    ::kill(pid, signal_number);
    ASSERT_TRUE(Ended(milliseconds(2000)));
    std::printf("signal %d in a print-service wait to the shell prompt: %.3f s\n", signal_number,
                SecondsSince(sent));
    ExpectEnded();
    EXPECT_TRUE(Gone(helper));
    EXPECT_EQ(testing::Slurp(dir / "stderr"), "");
    fs::remove(dir / "after");
  }
}

// The terminal closed while the print service is waited for: the run and its helper end.
TEST_F(PrintServiceLibraryTest, ClosingTheTerminalEndsTheWaitAndTheHelper) {
  // As for the closed terminal at a prompt: no leak check, whose stop-the-world can spin on the
  // hang-up signals that follow.
  Start(INDEMNITY_CUPS,
        "ASAN_OPTIONS=detect_leaks=0 CUPS_SERVER=" + Quote(socket.string()) + " LPDEST=office ");
  AnswerYes();
  const int pid = session->ProgramPid("indemnity_cups");
  ASSERT_GT(pid, 0);
  int helper = 0;
  ASSERT_TRUE(session->WaitUntil([&] {
    const auto children = ChildrenOf(pid);
    helper = children.empty() ? 0 : children.front();
    return helper > 0;
  }));
  const auto closed = Clock::now();
  session->KillPane();
  EXPECT_TRUE(session->WaitUntil([&] { return Gone(pid) && Gone(helper); }, milliseconds(2000)));
  std::printf("terminal closed in a print-service wait to the run gone: %.3f s\n",
              SecondsSince(closed));
}

// SIGTSTP while the print service is waited for stops the run as at a prompt, with the terminal
// given back; continued, it waits on.
TEST_F(PrintServiceLibraryTest, ASuspendStopsTheRunDuringTheWait) {
  const auto started = StartWaitingOnTheService();
  const int pid = started.first, helper = started.second;
  ASSERT_GT(helper, 0);
  const std::string tty = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0").string();
  const auto modes = [&] {
    std::FILE* stty = ::popen(("stty -g < " + Quote(tty)).c_str(), "r");
    char line[1024] = "";
    if (stty != nullptr && std::fgets(line, sizeof line, stty) == nullptr) line[0] = '\0';
    if (stty != nullptr) ::pclose(stty);
    return std::string(line);
  };
  const std::string raw = modes();
  const auto sent = Clock::now();
  ::kill(pid, SIGTSTP);
  EXPECT_TRUE(session->WaitUntil([&] { return StateOf(pid) == 'T'; }, milliseconds(2000)));
  std::printf("SIGTSTP in a print-service wait to a stopped process: %.3f s\n", SecondsSince(sent));
  EXPECT_EQ(modes(), testing::Slurp(dir / "before"));  // the terminal as it was
  ::kill(pid, SIGCONT);
  EXPECT_TRUE(session->WaitUntil([&] { return StateOf(pid) == 'S' && modes() == raw; }));
  EXPECT_FALSE(fs::exists(dir / "after"));  // still waiting on the service
  ::kill(pid, SIGTERM);
  ExpectEnded();
  EXPECT_TRUE(Gone(helper));
}

#ifdef INDEMNITY_BROKEN_CUPS_DIR
// A print service library that returns NULL, throws, or would have the terminal retitled and
// cleared: the run ends with error 57 and the reason, the terminal as it was and exit status 0.
TEST_F(PrintRunOnly, ABrokenPrintServiceLibraryIsError57) {
  struct Case {
    const char* mode;
    std::vector<std::string> lines;  // any of them: a program built with the static C++
                                     // runtime cannot catch what the library throws
  };
  const Case cases[] = {
      {"null", {"indemnity: cannot print: the print service's library names no server\n"}},
      {"throw",
       {"indemnity: cannot print: the print service's library failed (broken library)\n",
        "indemnity: cannot print: the print service's library crashed (Aborted)\n"}},
      {"bad_alloc",
       {"indemnity: cannot print: memory ran out in the print service's library\n",
        "indemnity: cannot print: the print service's library crashed (Aborted)\n"}},
      {"hostile",
       {"indemnity: cannot print: the print service at localhost did not answer "
        "(^[]0;PWNED^G^[[2J\\x9b2J)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Start(INDEMNITY_CUPS, std::string("LD_LIBRARY_PATH=") + INDEMNITY_BROKEN_CUPS_DIR +
                              " INDEMNITY_BROKEN_CUPS=" + c.mode + " LPDEST=office ");
    AnswerYes();
    ExpectEnded();
    EXPECT_EQ(session->Screen()[23].substr(0, 26),
              testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
    const std::string line = testing::Slurp(dir / "stderr");
    EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), line), c.lines.end()) << line;
    fs::remove(dir / "after");
  }
}
#endif

}  // namespace
}  // namespace indemnity::e2e
