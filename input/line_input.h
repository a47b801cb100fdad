// SPDX-License-Identifier: MIT
// Prompted line input: the prompt, the line editor with its echo, and the line end after Enter.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "input/input_line.h"
#include "input/key.h"
#include "numeric/extended.h"
#include "screen/text_screen.h"

namespace indemnity {

struct InputOptions {
  bool no_question_mark = false;
  bool no_line_end = false;
};

class LineInput {
 public:
  // `check_break` runs before every look at the keyboard.
  LineInput(TextScreen& screen, KeySource& keys, std::function<void()> check_break);

  void BeginInput(std::string_view prompt, InputOptions options);
  void ReadLine();
  Extended InputNumber(std::string_view prompt, InputOptions options);
  std::string InputText(std::string_view prompt, InputOptions options);

  const InputLine& Line() const { return line_; }

 private:
  void RemoveLast();

  TextScreen& screen_;
  KeySource& keys_;
  std::function<void()> check_break_;
  InputLine line_;
};

}  // namespace indemnity
