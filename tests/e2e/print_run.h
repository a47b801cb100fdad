// SPDX-License-Identifier: MIT
// One run of a test build of the program in a fresh terminal, in a directory of its own, up to
// the answer to the print question for example 1.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "files.h"
#include "tmux_session.h"

namespace indemnity::e2e {

class PrintRun : public ::testing::Test {
 protected:
  PrintRun()
      : dir(std::filesystem::temp_directory_path() /
            ("indemnity-print-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~PrintRun() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts `program` with `environment` ("NAME=value ... "), the terminal's settings saved
  // before and after it and its exit status shown where the shell continues.
  void Start(const std::string& program, const std::string& environment = "") {
    session = std::make_unique<TmuxSession>(
        "cd " + Quote(dir.string()) + " && stty -g > before && " + environment + Quote(program) +
        " 2> stderr; echo \"[exit $?]\"; stty -g > after; exec sleep 600");
  }

  // Example 1 (100000, 1, 0, 0) and "y" to the print question.
  void AnswerYes() {
    ASSERT_TRUE(session->WaitForRow(21, "Press RETURN"));
    session->Keys({"Enter", "Enter"});
    for (const char* figure : {"100000", "1", "0", "0", "y"}) {
      session->Type(figure);
      session->Keys({"Enter"});
    }
  }

  bool Ended(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return session->WaitUntil([&] { return std::filesystem::exists(dir / "after"); }, limit);
  }

  // The run has ended with status 0 where the cursor was, the terminal as it was before.
  void ExpectEnded(int row, int column) {
    ASSERT_TRUE(Ended());
    const auto rows = session->Screen();
    EXPECT_EQ(
        rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1), 8),
        "[exit 0]");
    EXPECT_EQ(testing::Slurp(dir / "before"), testing::Slurp(dir / "after"));
    EXPECT_TRUE(session->CursorAt().visible);
  }

  std::filesystem::path dir;
  std::unique_ptr<TmuxSession> session;
};

}  // namespace indemnity::e2e
