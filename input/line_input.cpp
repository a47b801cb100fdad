// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include <utility>

#include "input/fields.h"
#include "screen/control_codes.h"

namespace indemnity {

// Prompts, edits one line with its echo on the screen, and hands the first field to the caller.
// InputNumber and InputText both go through BeginInput, which writes the prompt and runs ReadLine,
// and then parse the shared line_; fields not taken remain there until the next ReadLine clears
// them. The screen and the key source are held by reference and must outlive this object.
LineInput::LineInput(TextScreen& screen, KeySource& keys, std::function<void()> check_break)
    : screen_(screen), keys_(keys), check_break_(std::move(check_break)) {}

void LineInput::BeginInput(std::string_view prompt, InputOptions options) {
  screen_.WriteChars(prompt);
  if (!options.no_question_mark) {
    screen_.WriteChars("?");
    screen_.WriteChars(" ");
  }
  ReadLine();
  if (!options.no_line_end) screen_.EndLine();
}

// One cell erased: cursor left, a blank, cursor left; it follows a wrapped line back.
void LineInput::RemoveLast() {
  constexpr char kLeft = control::kCursorLeft;
  // The line must not be empty here; ReadLine tests that before each call.
  line_.characters.pop_back();
  screen_.WriteChars(std::string_view(&kLeft, 1));
  screen_.WriteChars(" ");
  screen_.WriteChars(std::string_view(&kLeft, 1));
}

void LineInput::ReadLine() {
  line_.characters.clear();
  line_.parse_position = 0;
  const bool was_hidden = !screen_.CursorVisible();
  if (was_hidden) screen_.SetCursorVisible(true);
  for (;;) {
    check_break_();
    const auto key = keys_.WaitForKey();
    // An interrupted wait goes back to check_break_, where a break takes effect.
    if (!key) continue;
    const bool left_arrow = key->code == 0 && key->scan == scan::kLeft;
    if (key->code == control::kBackspace || left_arrow) {
      if (!line_.characters.empty()) RemoveLast();
    } else if (key->code == control::kEscape) {
      while (!line_.characters.empty()) RemoveLast();
    } else if (key->code == control::kCarriageReturn) {  // Enter
      break;
    } else if (line_.characters.size() < kInputLineCapacity) {
      // A full line takes no more characters and echoes none, but erasing and Enter still work
      // because they are tested first.
      const char typed = static_cast<char>(key->code);
      line_.characters.push_back(typed);
      screen_.WriteChars(std::string_view(&typed, 1));
    }
  }
  if (was_hidden) screen_.SetCursorVisible(false);
}

Extended LineInput::InputNumber(std::string_view prompt, InputOptions options) {
  BeginInput(prompt, options);
  return NextNumberField(line_);
}

std::string LineInput::InputText(std::string_view prompt, InputOptions options) {
  BeginInput(prompt, options);
  return NextTextField(line_);
}

}  // namespace indemnity
