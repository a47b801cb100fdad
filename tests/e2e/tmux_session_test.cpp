// SPDX-License-Identifier: MIT
// The rig itself: every process a session starts is accounted for when the session ends.
#include "tmux_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace
}  // namespace indemnity::e2e
