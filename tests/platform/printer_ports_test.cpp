// SPDX-License-Identifier: MIT
#include "platform/printer_ports.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// Drives the ports made by OpenPrinterPort against real files, devices, links and shell commands,
// and compares the bytes that arrive and the faults reported. Most tests go through SendAll, whose
// pair tells whether a fault came while sending or at Finish; the port's Explanation is read
// afterwards. What a setting names is opened or started by the first byte, so a bad path shows up
// in the first half of the pair. Each test works in a directory made afresh, because spool files
// are appended to.
class PrinterPortTest : public ::testing::Test {
 protected:
  PrinterPortTest()
      : dir(fs::temp_directory_path() / ("indemnity-port-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PrinterPortTest() override { fs::remove_all(dir); }

  // Sends `bytes` and returns the error number of the first fault (0 for none), then Finish's.
  static std::pair<int, int> SendAll(PrinterPort& port, const std::string& bytes) {
    // A fault stops the sending, but Finish is still called, so both halves can hold an error. A
    // command that reads everything and then exits with 3 gives {0, kDeviceIoError}.
    int error = 0;
    for (const char c : bytes) {
      // The cast keeps a byte such as 0x9c at 156 where plain char is signed.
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
  // The first port is gone by now, so its bytes are in the file; a second port must add to them,
  // not truncate.
  auto port = OpenPrinterPort(spool.string());
  EXPECT_EQ(SendAll(*port, "second\x9c"), std::make_pair(0, 0));
  EXPECT_EQ(testing::Slurp(spool), "first\x0c\r\nsecond\x9c");
}

TEST_F(PrinterPortTest, AFullDeviceIsOutOfPaper) {
  // Linux's /dev/full refuses every write with "no space left", which the port reports as paper
  // run out.
  auto port = OpenPrinterPort("/dev/full");
  EXPECT_EQ(SendAll(*port, "x").first, kOutOfPaperError);
}

TEST_F(PrinterPortTest, ADeviceWithoutAStatusIsAWorkingPrinter) {
  auto port = OpenPrinterPort("/dev/null");
  EXPECT_EQ(SendAll(*port, "abc"), std::make_pair(0, 0));
}

TEST_F(PrinterPortTest, APrinterThatCannotBeOpenedIsAnIoError) {
  // The parent directory does not exist, so the file cannot be created. Opening the port reports
  // nothing; the first Send does.
  auto port = OpenPrinterPort((dir / "missing" / "lpt1.prn").string());
  EXPECT_EQ(SendAll(*port, "x").first, kDeviceIoError);
}

TEST_F(PrinterPortTest, AFaultIsExplainedWithThePathAndTheSystemsReason) {
  struct Case {
    std::string path;
    int error;
    std::string explanation;
  };
  const std::string missing = (dir / "missing" / "lpt1.prn").string();
  const Case cases[] = {
      {missing, kDeviceIoError, "cannot print to " + missing + ": No such file or directory"},
      {dir.string(), kDeviceIoError, "cannot print to " + dir.string() + ": Is a directory"},
      {"/dev/full", kOutOfPaperError, "cannot print to /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto port = OpenPrinterPort(c.path);
    EXPECT_EQ(port->Explanation(), "");  // nothing to say before a fault
    EXPECT_EQ(SendAll(*port, "x").first, c.error);
    // Read after SendAll has called Finish, so the reason must outlast it.
    EXPECT_EQ(port->Explanation(), c.explanation);
  }
}

// Another user's symbolic link in a shared directory (sticky and writable by all, as /tmp): the
// report must not reach the file it leads to, nor create one there.
TEST_F(PrinterPortTest, APlantedLinkIsRefused) {
  const fs::path shared = dir / "shared", victim = dir / "victim", absent = dir / "absent";
  fs::create_directory(shared);
  // fs::permissions sets the mode exactly, whatever the umask.
  fs::permissions(shared, fs::perms(01777));
  std::ofstream(victim) << "the victim's own text\n";
  // The existing target shows that nothing is appended through the link, the absent one that
  // nothing is created through it.
  for (const fs::path& target : {victim, absent}) {
    SCOPED_TRACE(target);
    const fs::path link = shared / "lpt1.prn";
    // Removes the link itself, not its target; in the first round there is none, which is no
    // error.
    fs::remove(link);
    fs::create_symlink(target, link);
    auto port = OpenPrinterPort(link.string());
    // The link belongs to the user running the test, and is refused all the same: the directory's
    // mode decides.
    EXPECT_EQ(SendAll(*port, "report\r\n").first, kDeviceIoError);
    EXPECT_EQ(port->Explanation(),
              "will not print to " + link.string() +
                  ": it is a symbolic link in a directory that others can write to, so anyone "
                  "could have put it there; remove it, or name the file it leads to");
  }
  EXPECT_EQ(testing::Slurp(victim), "the victim's own text\n");
  EXPECT_FALSE(fs::exists(absent));
}

// Another user renames directories on the printer's path in a shared folder (writable by all,
// not sticky), in a loop: in turn a directory of theirs with a link to the victim's file in it,
// and a link to a directory of theirs. Each print reaches the real file or is refused (57); no
// byte reaches the victim's file or the other directories.
TEST_F(PrinterPortTest, ADirectorySwappedOnThePathIsRefused) {
  const fs::path shared = dir / "shared", victim = dir / "victim", other = dir / "other";
  for (const fs::path& made : {shared, shared / "reports", shared / "theirs", other})
    fs::create_directory(made);
  fs::permissions(shared, fs::perms(0777));
  fs::permissions(other, fs::perms(0777));
  std::ofstream(victim) << "the victim's own text\n";
  fs::create_symlink(victim, shared / "theirs" / "lpt1.prn");
  fs::create_symlink(other, shared / "elsewhere");
  // As root, the other user is nobody; otherwise their directory is one that all can write to.
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const fs::path& theirs :
         {shared / "theirs", shared / "theirs" / "lpt1.prn", shared / "elsewhere", other})
      ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);
  } else {
    fs::permissions(shared / "theirs", fs::perms(0777));
  }
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (root && ::setresuid(65534, 65534, 65534) != 0) ::_exit(1);
    const std::string at = shared.string() + "/";
    for (;;) {
      for (const char* in : {"theirs", "elsewhere"}) {
        ::rename((at + "reports").c_str(), (at + "held").c_str());
        ::rename((at + in).c_str(), (at + "reports").c_str());
        ::usleep(200);
        ::rename((at + "reports").c_str(), (at + in).c_str());
        ::rename((at + "held").c_str(), (at + "reports").c_str());
        ::usleep(200);
      }
    }
  }
  ::usleep(50000);  // the swaps have begun
  int printed = 0, refused = 0;
  for (int i = 0; i < 40; ++i) {
    ::usleep(300);
    auto port = OpenPrinterPort((shared / "reports" / "lpt1.prn").string(),
                                PortWait{.limit = std::chrono::milliseconds(1000)});
    const auto [sent, finished] = SendAll(*port, "report\r\n");
    EXPECT_EQ(finished, 0);
    if (sent == 0) ++printed;
    if (sent == kDeviceIoError) ++refused;
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  EXPECT_EQ(printed + refused, 40);
  EXPECT_GT(refused, 0) << "the swaps did not meet the prints";
  std::printf("of 40 prints through the swapped directory: %d printed, %d refused\n", printed,
              refused);
  const fs::path real = fs::exists(shared / "held") ? shared / "held" : shared / "reports";
  EXPECT_EQ(testing::Slurp(real / "lpt1.prn").size(), printed * std::string("report\r\n").size());
  EXPECT_EQ(testing::Slurp(victim), "the victim's own text\n");
  EXPECT_TRUE(fs::is_empty(other));
  EXPECT_EQ(
      std::distance(fs::directory_iterator(fs::exists(shared / "theirs") ? shared / "theirs"
                                                                         : shared / "reports"),
                    fs::directory_iterator()),
      1);
}

// The system's device links (/dev/fd, /dev/stdout) and links of the user's own directories
// lead to their printer.
TEST_F(PrinterPortTest, ALinkNoOneElseCanPlantIsFollowed) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    // The port must be destroyed and the test's own write end closed before the reading below;
    // while a write end is open, read would block instead of returning 0.
    auto port = OpenPrinterPort("/dev/fd/" + std::to_string(ends[1]));
    EXPECT_EQ(SendAll(*port, "to the device"), std::make_pair(0, 0));
  }
  ::close(ends[1]);
  std::string received;
  char buffer[64];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(received, "to the device");

  const fs::path own = dir / "own", file = dir / "report.prn";
  fs::create_directory(own);
  fs::permissions(own, fs::perms(0755));
  // The target does not exist yet: here the port may create it through the link, unlike in the
  // shared directory.
  fs::create_symlink(file, own / "lpt1.prn");
  auto port = OpenPrinterPort((own / "lpt1.prn").string());
  EXPECT_EQ(SendAll(*port, "kept"), std::make_pair(0, 0));
  EXPECT_EQ(testing::Slurp(file), "kept");
}

TEST_F(PrinterPortTest, APrintCommandReceivesExactlyTheBytes) {
  const fs::path out = dir / "job";
  // The length is given because the zero byte would otherwise end the string: four letters, CR, LF
  // and three more bytes make 9.
  const std::string bytes = std::string("line\r\n\x9c\x00\xff", 9) + "\x0c\r\n";
  auto port = OpenPrinterPort("|cat > '" + out.string() + "'");
  EXPECT_EQ(SendAll(*port, bytes), std::make_pair(0, 0));
  EXPECT_EQ(testing::Slurp(out), bytes);  // complete once Finish has waited for the command
}

TEST_F(PrinterPortTest, APrintCommandThatFailsIsAnIoError) {
  // It reads all its input before it fails, so no Send meets a fault and the exit status comes out
  // at Finish.
  auto failing = OpenPrinterPort("|cat > /dev/null; exit 3");
  EXPECT_EQ(SendAll(*failing, "report"), std::make_pair(0, kDeviceIoError));
  EXPECT_EQ(failing->Explanation(),
            "the print command \"cat > /dev/null; exit 3\" failed (exit status 3)");
  auto missing = OpenPrinterPort("|/nonexistent/print-command");
  // The shell does start, then finds no such command and exits with 127. The test accepts the
  // fault from Send or from Finish, and either wording.
  const auto [sent, finished] = SendAll(*missing, std::string(200000, 'x'));
  EXPECT_EQ(sent == kDeviceIoError || finished == kDeviceIoError, true);
  const std::string named = "the print command \"/nonexistent/print-command\"";
  EXPECT_TRUE(missing->Explanation() == named + " failed (exit status 127: not found)" ||
              missing->Explanation() ==
                  named + " ended before it took the whole report (exit status 127: not found)")
      << missing->Explanation();
  // Far more than a pipe holds is sent to a command that soon stops reading, so a Send must fail.
  // Finish then reports the fault again, and the exit status goes into the explanation.
  auto early = OpenPrinterPort("|head -c 3 > /dev/null; exit 4");
  EXPECT_EQ(SendAll(*early, std::string(200000, 'x')),
            std::make_pair(kDeviceIoError, kDeviceIoError));
  EXPECT_EQ(early->Explanation(),
            "the print command \"head -c 3 > /dev/null; exit 4\" ended "
            "before it took the whole report (exit status 4)");
}

// The command gets standard input, output and error, and none of the program's other
// descriptors, not even one left open across exec.
TEST_F(PrinterPortTest, APrintCommandSeesOnlyDescriptorsZeroOneAndTwo) {
  // A descriptor from dup is inherited across exec, so the port has to keep it from the command
  // itself.
  const int stray = ::dup(2);  // without close-on-exec
  ASSERT_GE(stray, 3);
  const fs::path out = dir / "descriptors";
  // The cat takes the whole report first, so that no Send fails. The loop uses the shell's own
  // tests on numbers 0 to 1023; a program listing the directory would open a descriptor of its
  // own.
  auto port = OpenPrinterPort(
      "|cat > /dev/null; list=; n=0; while [ $n -lt 1024 ]; do "
      "if [ -e /proc/$$/fd/$n ]; then list=\"$list $n\"; fi; n=$((n + 1)); done; "
      "echo \"$list\" > '" +
      out.string() + "'");
  EXPECT_EQ(SendAll(*port, "report"), std::make_pair(0, 0));
  ::close(stray);
  // Each number is added after a space, hence the one in front.
  EXPECT_EQ(testing::Slurp(out), " 0 1 2\n");
}

// The command starts with every signal at its default and none blocked, whatever the program
// ignores or blocks.
TEST_F(PrinterPortTest, APrintCommandStartsWithTheDefaultSignals) {
  struct sigaction ignore {
  }, before[3];
  ignore.sa_handler = SIG_IGN;
  const int ignored[] = {SIGTTIN, SIGTTOU, SIGXFSZ};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::sigaction(ignored[i], &ignore, &before[i]), 0);
  sigset_t blocked, mask_before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGWINCH);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &mask_before), 0);
  const fs::path out = dir / "signals";
  // What a program the command starts inherits: grep reads its own.
  auto port = OpenPrinterPort(
      "|cat > /dev/null; exec grep -E '^Sig(Ign|Blk)' /proc/self/status > '" + out.string() + "'");
  EXPECT_EQ(SendAll(*port, "report"), std::make_pair(0, 0));
  ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  for (int i = 0; i < 3; ++i) ::sigaction(ignored[i], &before[i], nullptr);
  EXPECT_EQ(testing::Slurp(out), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST_F(PrinterPortTest, NothingIsStartedWhenNothingIsPrinted) {
  const fs::path marker = dir / "started";
  auto port = OpenPrinterPort("|touch '" + marker.string() + "'");
  EXPECT_EQ(PortError(port->Finish()), 0);
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
}  // namespace indemnity::platform
