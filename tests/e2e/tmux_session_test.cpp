// SPDX-License-Identifier: MIT
// The rig itself: every process a session starts is accounted for when the session ends.
#include "tmux_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files.h"

namespace indemnity::e2e {
namespace {

namespace fs = std::filesystem;

fs::path PidFile() {
  return fs::temp_directory_path() / ("indemnity-e2e-rig-" + std::to_string(::getpid()));
}

bool Running(int pid) {
  const std::string stat = testing::Slurp("/proc/" + std::to_string(pid) + "/stat");
  return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

int ReadPid() {
  try {
    return std::stoi(testing::Slurp(PidFile()));
  } catch (const std::exception&) {
    return 0;
  }
}

// A process that ignores the hang-up outlives the closed terminal: the test fails, naming it,
// and the process is killed all the same.
TEST(TmuxSessionRig, AProcessLeftRunningFailsTheTestAndIsKilled) {
  fs::remove(PidFile());
  EXPECT_NONFATAL_FAILURE(
      {
        TmuxSession session("trap '' HUP; sleep 600 & echo $! > " + Quote(PidFile().string()) +
                            "; exec sleep 600");
        session.SetEndLimit(std::chrono::milliseconds(500));
        ASSERT_TRUE(session.WaitUntil([] { return ReadPid() > 0; }));
      },
      "after the session's terminal was closed:\n  pid ");
  const int pid = ReadPid();
  fs::remove(PidFile());
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(Running(pid));
}

// Processes that end with their terminal pass, also the program's process found by name.
TEST(TmuxSessionRig, ProcessesThatEndWithTheTerminalPass) {
  int pid = 0;
  {
    TmuxSession session("sleep 600; exec sleep 600");
    ASSERT_GT(session.ProcessGroup(), 0);
    ASSERT_TRUE(session.WaitUntil([&] { return (pid = session.ProgramPid("sleep")) > 0; }));
    EXPECT_NE(pid, session.ProcessGroup());  // the child, not the pane's shell
  }
  EXPECT_FALSE(Running(pid));
}

// The pane's shell is /bin/sh even when the login shell is another, and a Ctrl-\ that ends
// its child leaves it running on to its next command, as an interactive shell would.
TEST(TmuxSessionRig, ThePaneShellIsShAndOutlivesAQuitKey) {
  const fs::path after = PidFile();
  fs::remove(after);
  const char* login = std::getenv("SHELL");
  const std::string login_before = login == nullptr ? "" : login;
  ::setenv("SHELL", "/bin/bash", 1);
  {
    TmuxSession session("sleep 600; echo $? > " + Quote(after.string()) + "; exec sleep 600");
    if (login_before.empty())
      ::unsetenv("SHELL");
    else
      ::setenv("SHELL", login_before.c_str(), 1);
    const int shell = session.ProcessGroup();
    ASSERT_GT(shell, 0);
    std::error_code error;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(shell) + "/exe", error),
              fs::canonical("/bin/sh"));
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProgramPid("sleep") > 0; }));
    session.Keys({"C-\\"});
    ASSERT_TRUE(session.WaitUntil([&] { return !testing::Slurp(after).empty(); }));
    EXPECT_EQ(testing::Slurp(after), std::to_string(128 + SIGQUIT) + "\n");  // the child quit
  }
  fs::remove(after);
}

}  // namespace
}  // namespace indemnity::e2e
