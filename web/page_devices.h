// SPDX-License-Identifier: MIT
// The devices of a run in the page: its screen element, its keyboard events, its Break key
// and button, and its print view, reached through the page's script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/break_flag.h"
#include "input/key.h"
#include "web/web_display.h"
#include "web/web_printer.h"

namespace indemnity::web {

class PageScreen : public ScreenPage {
 public:
  void ShowRow(int row, const std::vector<ColourRun>& runs) override;
  void ShowCursor(CursorState cursor) override;
  void Bell() override;
};

class PageReport : public ReportView {
 public:
  void ShowPage(int index, std::string_view text) override;
  void Finished(bool complete) override;
};

class PageKeys : public KeySource {
 public:
  std::optional<Key> WaitForKey() override;
  void DiscardWaiting() override;

 private:
  // On the heap: the page writes the key name here while the program's stack is put away.
  std::vector<char> name_ = std::vector<char>(64);
};

class PageBreakFlag : public BreakFlag {
 public:
  bool TakePending() override;
};

// A sentence for the page's status line: what the run says in words, as standard error does
// after a run in a terminal.
void SayInStatusLine(const std::string& words);

}  // namespace indemnity::web
