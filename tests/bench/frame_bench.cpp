// SPDX-License-Identifier: MIT
// What a frame costs: one changed cell on a full screen against a repaint of every cell.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/text_screen.h"
#include "terminal/display.h"

namespace {

using namespace indemnity;

// Drops the bytes, so no real terminal's speed enters the timing.
class Discard : public TerminalOutput {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
  void ScreenDrawn() override {}
};

// Members are initialised in the order they are declared: the output must come before the display
// that takes it, and the display before the screen.
struct FullScreen {
  FullScreen() : display(output), screen(display, [] {}) {
    screen.ClearScreen();
    for (int row = 1; row <= 23; ++row) screen.WriteChars(std::string(80, 'a' + row % 26));
  }
  Discard output;
  TerminalDisplay display;
  TextScreen screen;
};

void FrameOfOneChangedCell(benchmark::State& state) {
  FullScreen full;
  char c = 'b';
  for (auto _ : state) {
    full.screen.Locate(12, 40);
    // The character alternates, so every pass changes the cell; writing the same one again would
    // leave nothing different to draw.
    c = c == 'b' ? 'c' : 'b';
    full.screen.WriteChars(std::string_view(&c, 1));
  }
}

void FrameOfEveryCell(benchmark::State& state) {
  FullScreen full;
  for (auto _ : state) full.display.Repaint();
}

}  // namespace

BENCHMARK(FrameOfOneChangedCell);
BENCHMARK(FrameOfEveryCell);
