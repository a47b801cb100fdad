// SPDX-License-Identifier: MIT
// Writes, as JSON on standard output, what the in-process runs show: for each scripted run the
// screen and cursor at every look at the keyboard, at the end, and the printer's bytes; and the
// expected screens of example 1 and of the zero-principals error. The browser tests compare the
// page with these, cell by cell.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator_rig.h"
#include "calculator/expected_screens.h"
#include "screen/code_page.h"

namespace indemnity::testing {
namespace {

// Builds one JSON object from calculator runs played in process and from the expected screens.
// main lists the scenarios, RunJson plays each on a rig of its own, and ScreenJson turns a grid
// and cursor into text, once for each wait and once for the end. Key names go two ways: Press
// hands them to the scripted keyboard, and RunJson copies them into the output, so that a reader
// can replay the same keys. Screen and printer text becomes UTF-8 before Quoted makes it a JSON
// string.
struct Scenario {
  std::string name;
  std::vector<std::string> keys;  // key names as the browser test presses them
};

// A key name as the scripted keyboard types it.
void Press(ScriptedKeys& keys, std::string_view name) {
  if (name == "Enter") {
    keys.Press(kEnterKey);
  } else if (name == "Escape") {
    keys.Press(kEscapeKey);
  } else if (name == "Backspace") {
    keys.Press(kBackspaceKey);
  } else if (name == "ArrowLeft") {
    keys.Press(Key{0, scan::kLeft});
  } else if (name == "ArrowRight") {
    keys.Press(Key{0, scan::kRight});
  } else if (name == "F1") {
    keys.Press(Key{0, scan::kF1});
  } else if (name == "Break") {
    keys.Press(kBreakKey);
  } else if (name.size() == 6 && name.substr(0, 5) == "Ctrl+") {
    // The low five bits of the letter are its control code: the C of Ctrl+C is 0x43, which gives
    // 3.
    keys.Press(Key{static_cast<std::uint8_t>(name[5] & 0x1F), 0});
  } else {
    // A name not matched above is typed as text, so a misspelt key name would be entered letter by
    // letter.
    keys.Type(CodePageFromUtf8(name));
  }
}

// Gives one key per byte of the typed text, a carriage return becoming Enter, and puts the keys of
// `then` after them. A character of several UTF-8 bytes would be split here, so the pound sign is
// passed whole in `then`.
std::vector<std::string> Keys(std::string_view typed, std::vector<std::string> then = {}) {
  std::vector<std::string> keys;
  for (const char c : typed) keys.push_back(c == '\r' ? "Enter" : std::string(1, c));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; unconverted, they would count
    // as below 0x20 and be escaped as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Attributes(const CellGrid& grid, int row) {
  std::string hex;
  for (int column = 1; column <= kColumns; ++column) {
    // Two hex digits and the terminating zero. The padding keeps every column two digits wide:
    // attribute 7 gives 07.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", grid.At(row, column).attribute);
    hex += pair;
  }
  return hex;
}

std::string ScreenJson(const CellGrid& grid, const CursorState& cursor) {
  std::string rows, attributes;
  for (int row = 1; row <= kRows; ++row) {
    rows += (row > 1 ? "," : "") + Quoted(Utf8FromCodePage(RowText(grid, row)));
    attributes += (row > 1 ? "," : "") + Quoted(Attributes(grid, row));
  }
  // The display shows a scroll owed after the last cell of row 24 in that cell.
  const int column = cursor.column == 0 ? kColumns : cursor.column;
  return "{\"rows\":[" + rows + "],\"attributes\":[" + attributes + "],\"cursor\":[" +
         std::to_string(cursor.row) + "," + std::to_string(column) + "," +
         (cursor.visible ? "true" : "false") + "]}";
}

// The printer's bytes with their glyphs, the control bytes as they are.
std::string PrintedText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20)
      text += c;
    else
      AppendGlyph(text, static_cast<std::uint8_t>(c));
  }
  return text;
}

std::string RowsJson(const screens::Screen& screen) {
  std::string rows;
  for (std::size_t i = 0; i < screen.size(); ++i)
    rows += (i > 0 ? "," : "") + Quoted(Utf8FromCodePage(screen[i]));
  return "[" + rows + "]";
}

std::string RunJson(const Scenario& scenario) {
  Rig rig;
  std::vector<std::string> waits;
  // Called while RunWhole is running, so it must be set before that call. It turns the screen into
  // text at once, because the display's last grid is replaced as the run goes on.
  rig.keys.on_wait = [&](int) {
    waits.push_back(ScreenJson(rig.display.last_grid, rig.display.last_cursor));
  };
  std::string keys;
  for (const std::string& key : scenario.keys) {
    Press(rig.keys, key);
    keys += (keys.empty() ? "" : ",") + Quoted(key);
  }
  const RunResult result = RunWhole(rig);
  std::string waits_json;
  for (const std::string& wait : waits) waits_json += (waits_json.empty() ? "" : ",") + wait;
  // This is a member, not a whole object: main joins the members and puts the braces round them.
  // The name is the member's key, so no two scenarios may share one.
  return Quoted(scenario.name) + ":{\"keys\":[" + keys + "],\"waits\":[" + waits_json +
         "],\"final\":" + ScreenJson(result.screen, result.cursor) +
         ",\"printed\":" + Quoted(PrintedText(rig.printer.bytes)) + "}";
}

}  // namespace
}  // namespace indemnity::testing

int main() {
  using namespace indemnity::testing;
  // Two Enters, then four figures, each ended by Enter; the scenarios add the answer, n or y.
  const std::string example_one = "\r\r100000\r1\r0\r0\r";
  const std::vector<Scenario> scenarios = {
      {"example-one-no", Keys(example_one + "n\r")},
      {"example-one-yes", Keys(example_one + "y\r")},
      {"zero-principals", Keys("\r\r100000\r0\r0\r0\r")},
      {"break-at-a-wait", Keys("\rab", {"Break"})},
      {"break-while-typing", Keys("\r\r12", {"Break"})},
      {"increase", Keys("\r\r100000\r1\r6\r0\rn\r")},
      {"overflowing-picture", Keys("\r\r33580000\r146\r292\r0\rn\r")},
      {"overflowing-figure", Keys("\r\r1E39\r")},
      {"above-the-scale", Keys("\r\r250000x\r1\r0\r0\r")},
      {"editing",
       Keys("a", {"Ctrl+C", "Enter", "Enter", "9",         "9",        "Backspace", "Escape",
                  "1",      "0",     "0",     "ArrowLeft", "0",        "0",         "0",
                  "0",      "0",     "F1",    "ArrowLeft", "Enter",    "5",         "Enter",
                  "0",      "Enter", "0",     "Enter",     "\xc2\xa3", "Enter"})},
  };
  std::string runs;
  for (const Scenario& scenario : scenarios) runs += (runs.empty() ? "" : ",") + RunJson(scenario);

  namespace screens = indemnity::testing::screens;
  const screens::Screen question = screens::ExampleOneQuestion();
  screens::Screen zero = screens::Blank();
  screens::Put(zero, 2, 1, screens::ErrorReport(11, indemnity::location::kFeesPerPrincipal));
  const std::string expected = "{\"explanation\":" + RowsJson(screens::ExplanationScreen()) +
                               ",\"advert\":" + RowsJson(screens::AdvertScreen()) + ",\"input\":" +
                               RowsJson(screens::InputScreen({"100000", "1", "0"})) +
                               ",\"question\":" + RowsJson(question) +
                               ",\"afterNo\":" + RowsJson(screens::AfterTheAnswer(question, "n")) +
                               ",\"afterYes\":" + RowsJson(screens::AfterTheAnswer(question, "y")) +
                               ",\"zeroPrincipals\":" + RowsJson(zero) + "}";
  // The JSON goes in as arguments, so a percent sign in it is not read as a format. A zero byte
  // cannot cut it short, since Quoted has escaped it.
  std::printf("{\"runs\":{%s},\"expected\":%s}\n", runs.c_str(), expected.c_str());
  return 0;
}
