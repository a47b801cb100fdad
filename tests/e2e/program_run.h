// SPDX-License-Identifier: MIT
// One run of the real program in a fresh terminal, in a directory of its own, with the
// terminal's settings saved before and after it and its exit status shown where the shell
// continues; and the checks that the run ended with the terminal given back as it was.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/expected_screens.h"
#include "files.h"
#include "screen/code_page.h"
#include "tmux_session.h"

namespace indemnity::e2e {

// Whether the text `marker` on a row captured with its attributes is in the terminal's default
// colours and attributes: every SGR sequence before it has been undone.
inline bool InDefaultColours(const std::string& row, const std::string& marker) {
  const auto end = row.find(marker);
  if (end == std::string::npos) return false;
  bool foreground = false, background = false, other = false;
  for (auto at = row.find("\x1b[", 0); at < end; at = row.find("\x1b[", at + 1)) {
    const auto m = row.find('m', at);
    if (m == std::string::npos || m > end) break;
    std::istringstream codes(row.substr(at + 2, m - at - 2));
    for (std::string code; std::getline(codes, code, ';');) {
      const int n = code.empty() ? 0 : std::stoi(code);
      if (n == 0) {
        foreground = background = other = false;
      } else if (n == 39) {
        foreground = false;
      } else if (n == 49) {
        background = false;
      } else if ((n >= 30 && n <= 38) || (n >= 90 && n <= 97)) {
        foreground = true;
      } else if ((n >= 40 && n <= 48) || (n >= 100 && n <= 107)) {
        background = true;
      } else {
        other = true;
      }
    }
  }
  return !foreground && !background && !other;
}

// Builds the locale en_GB.ISO-8859-1 into `locales`, a LOCPATH of the test's own: empty when it
// was built, else what localedef said. localedef leaves an empty directory behind when it
// fails: only its exit status tells.
inline std::string MakeIso88591Locale(const std::filesystem::path& locales) {
  std::filesystem::create_directories(locales);
  const std::string made =
      Shell("localedef -i en_GB -f ISO-8859-1 " + Quote((locales / "en_GB.ISO-8859-1").string()) +
            " 2>&1; echo \"exit status $?\"");
  return made.ends_with("exit status 0\n") ? "" : made;
}

class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun()
      : dir(std::filesystem::temp_directory_path() /
            ("indemnity-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~ProgramRun() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts `program` in a terminal of `columns` x `rows`; `before` stands in front of its
  // command line (settings, a wrapper), `after` is what the shell does once it has ended. The
  // shell writes the exit status where it continues, with no line end after it.
  void Run(const std::string& program, int columns = 80, int rows = 25,
           const std::string& before = "", const std::string& after = "") {
    session = std::make_unique<TmuxSession>(
        "cd " + Quote(dir.string()) + " && stty -g > before && " + before + Quote(program) +
            " 2> stderr; printf '[exit %s]' $?; stty -g > after; " + after + "exec sleep 600",
        columns, rows);
  }

  void WaitForFirstWait() { ASSERT_TRUE(session->WaitForRow(21, "Press RETURN")); }
  void EnterFigures(const std::vector<std::string>& figures) {
    for (const std::string& figure : figures) {
      session->Type(figure);
      session->Keys({"Enter"});
    }
  }
  // Example 1 (100000, 1, 0, 0) and "y" to the print question.
  void AnswerYes() {
    WaitForFirstWait();
    session->Keys({"Enter", "Enter"});
    EnterFigures({"100000", "1", "0", "0", "y"});
  }

  // The terminal shows `expected`: all of it, or in a window of 24 rows its rows 1 to 24.
  void ExpectTerminal(const testing::screens::Screen& expected) {
    const auto rows = session->Screen();
    ASSERT_GE(rows.size(), 24u);
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 25); ++i)
      EXPECT_EQ(rows[i], Utf8FromCodePage(expected[i])) << "row " << i + 1;
  }
  void ExpectCursor(int row, int column) {
    const auto cursor = session->CursorAt();
    EXPECT_EQ(cursor.row, row);
    EXPECT_EQ(cursor.column, column);
  }

  // Whether the run has ended: the shell has saved the terminal's settings after it.
  bool Ended(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return session->WaitUntil(
        [&] {
          return std::filesystem::exists(dir / "after") &&
                 std::filesystem::file_size(dir / "after") > 0;
        },
        limit);
  }

  // The run has ended with status 0, the shell continuing at column 1 of the row below the last
  // screen (row 25; in a window of 24 rows its bottom row, after one scroll), the terminal as it
  // was before.
  void ExpectEnded() {
    ASSERT_TRUE(Ended());
    const auto rows = session->Screen();
    ASSERT_GE(rows.size(), 24u);
    const std::size_t below = std::min<std::size_t>(rows.size(), 25) - 1;
    EXPECT_EQ(rows[below].substr(0, 8), "[exit 0]") << "row " << below + 1;
    EXPECT_EQ(testing::Slurp(dir / "before"), testing::Slurp(dir / "after"));
    EXPECT_TRUE(session->CursorAt().visible);
    // Wrapping at the margin, scrolling over the whole height, the keypad's and the cursor
    // keys' normal modes and plain colours are back.
    const auto modes = session->TerminalModes();
    EXPECT_TRUE(modes.autowrap);
    EXPECT_FALSE(modes.keypad);
    EXPECT_FALSE(modes.cursor_keys);
    EXPECT_EQ(modes.scroll_top, 1);
    EXPECT_EQ(modes.scroll_bottom, static_cast<int>(rows.size()));
    const auto coloured = session->ScreenWithAttributes();
    ASSERT_GT(coloured.size(), below);
    EXPECT_TRUE(InDefaultColours(coloured[below], "[exit 0]")) << coloured[below];
  }

  std::filesystem::path dir;
  std::unique_ptr<TmuxSession> session;
};

}  // namespace indemnity::e2e
