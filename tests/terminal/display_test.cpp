// SPDX-License-Identifier: MIT
#include "terminal/display.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "calculator/calculator_rig.h"
#include "screen/code_page.h"
#include "screen/text_screen.h"

namespace indemnity {
namespace {

class RecordingOutput : public TerminalOutput {
 public:
  void Write(std::string_view bytes) override {
    written += bytes;
    ++writes;
  }
  void ScreenDrawn() override { drawn = true; }
  std::string written;
  int writes = 0;
  bool drawn = false;
};

// The bytes with every escape sequence this renderer sends taken out.
std::string WithoutSequences(const std::string& bytes) {
  return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

class TerminalDisplayTest : public ::testing::Test {
 protected:
  TerminalDisplayTest() : display(output), screen(display, [] {}) {}
  RecordingOutput output;
  TerminalDisplay display;
  TextScreen screen;
};

TEST_F(TerminalDisplayTest, EveryCodeIsAGlyphAndNoContentByteIsAControl) {
  screen.ClearScreen();
  for (int code = 0; code < 256; ++code) {
    screen.Locate(1 + code / 80, 1 + code % 80);
    screen.WriteChars(std::string(1, static_cast<char>(code)));
  }
  const std::string text = WithoutSequences(output.written);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || byte == '\a' || byte == '\n') << int(byte);
  }
  EXPECT_NE(text.find("\xc2\xa3"), std::string::npos);              // 9Ch, the pound
  EXPECT_NE(text.find("\xe2\x98\xba"), std::string::npos);          // 1, the smiling face
  EXPECT_NE(text.find("\xe2\x8c\x82"), std::string::npos);          // 127, the house
  EXPECT_EQ(output.written.find("\x1b[?1049"), std::string::npos);  // never the alternate screen
}

TEST_F(TerminalDisplayTest, EachWriteIsOneFrameWithTheCursorPlacedOnce) {
  screen.ClearScreen();
  screen.SetCursorVisible(true);
  const int before = output.writes;
  output.written.clear();
  screen.Locate(10, 6);
  screen.WriteChars("Gross fees");
  EXPECT_EQ(output.writes, before + 1);
  EXPECT_EQ(output.written, "\x1b[10;6HGross fees");  // the cursor already ends behind the text
}

TEST_F(TerminalDisplayTest, TheWindowScrollsWithALineFeedInsideTheScrollRegion) {
  screen.ClearScreen();
  screen.Locate(24, 1);
  output.written.clear();
  screen.EndLine();
  EXPECT_EQ(output.written, "\x1b[24H\n");
}

TEST_F(TerminalDisplayTest, AttributesBecomeTheTerminalsColours) {
  screen.ClearScreen();
  EXPECT_NE(output.written.find("\x1b[0;37;40m\x1b[H\x1b[2J"), std::string::npos);
  CellGrid grid;
  grid.At(1, 1) = Cell{'a', 0x1E};  // yellow on blue
  grid.At(1, 2) = Cell{'b', 0xC1};  // blinking blue on red
  output.written.clear();
  display.Show(grid, CursorState{1, 3, false});
  EXPECT_NE(output.written.find("\x1b[0;93;44ma"), std::string::npos);
  EXPECT_NE(output.written.find("\x1b[0;34;41;5mb"), std::string::npos);
}

TEST_F(TerminalDisplayTest, ARepaintDrawsEveryCellAgain) {
  screen.ClearScreen();
  screen.WriteChars("hello");
  output.written.clear();
  display.Repaint();
  const std::string text = WithoutSequences(output.written);
  EXPECT_EQ(text.size(), 25u * 80u);
  EXPECT_EQ(text.substr(0, 5), "hello");
}

// Until the screen is drawn the shell's cursor stays where it is; from then on the end puts it
// below the screen.
TEST_F(TerminalDisplayTest, TheTerminalIsToldOnceTheScreenIsDrawn) {
  screen.OpenScreen(25, 1);
  screen.SetCursorVisible(true);
  EXPECT_FALSE(output.drawn);
  screen.ClearScreen();
  EXPECT_TRUE(output.drawn);
}

// What the terminal is sent for a whole run of the first worked example, against the bytes of
// the glyphs the run puts on the screen; and for one key typed at a prompt.
TEST(TerminalOutputBudget, AWholeRunAndOneTypedCharacter) {
  testing::Rig rig;
  RecordingOutput output;
  TerminalDisplay display(output);
  std::size_t glyph_bytes = 0;
  std::size_t typed_bytes = 0;
  std::size_t before_key = 0;
  CellGrid previous;
  // Counts the glyphs that changed between two looks at the keyboard, scrolls aside.
  auto count_glyphs = [&](const CellGrid& grid) {
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (!(grid.At(row, column) == previous.At(row, column)) && grid.At(row, column).code != ' ')
          glyph_bytes += Utf8Length(GlyphOf(grid.At(row, column).code));
    previous = grid;
  };
  rig.keys.on_wait = [&](int wait) {
    count_glyphs(rig.display.last_grid);
    if (wait == 4) typed_bytes = output.written.size() - before_key;  // after "1" of 100000
    before_key = output.written.size();
  };
  struct Tee : Display {
    Tee(Display& a, Display& b) : a(a), b(b) {}
    void Sync(const CellGrid& g) override { a.Sync(g), b.Sync(g); }
    void WindowScrolled(std::uint8_t x) override { a.WindowScrolled(x), b.WindowScrolled(x); }
    void Cleared(std::uint8_t x) override { a.Cleared(x), b.Cleared(x); }
    void Bell() override { a.Bell(), b.Bell(); }
    void Show(const CellGrid& g, CursorState c) override { a.Show(g, c), b.Show(g, c); }
    Display& a;
    Display& b;
  } tee(rig.display, display);
  rig.keys.Type("\r\r100000\r1\r0\r0\rn\r");
  RunCalculator(Devices{.display = tee,
                        .keys = rig.keys,
                        .break_flag = rig.break_flag,
                        .printer_port = rig.printer,
                        .cursor_row = 1,
                        .cursor_column = 1},
                testing::kTestAddress);
  count_glyphs(rig.display.last_grid);
  std::printf(
      "terminal bytes for a whole run: %zu; glyph bytes shown: %zu (%.2f times); "
      "one typed character: %zu bytes\n",
      output.written.size(), glyph_bytes,
      static_cast<double>(output.written.size()) / static_cast<double>(glyph_bytes), typed_bytes);
  EXPECT_LE(typed_bytes, 16u);
  EXPECT_GT(typed_bytes, 0u);
  EXPECT_LE(output.written.size(), 3 * glyph_bytes);
}

}  // namespace
}  // namespace indemnity
