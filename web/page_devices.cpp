// SPDX-License-Identifier: MIT
#include "web/page_devices.h"

#include <emscripten.h>

#include "web/dom_keys.h"
#include "web/page_constants.h"

// The page's side of the boundary, each function once: what the program calls in the page's
// script (Module.page, set up by page.js). The bodies are JavaScript, which clang-format would
// take for C++.
// clang-format off
EM_JS(void, indemnity_begin_row, (int row), { Module.page.beginRow(row); });
EM_JS(void, indemnity_add_run, (int attribute, const char* glyphs),
      { Module.page.addRun(attribute, UTF8ToString(glyphs)); });
EM_JS(void, indemnity_end_row, (), { Module.page.endRow(); });
EM_JS(void, indemnity_show_cursor, (int row, int column, int visible),
      { Module.page.showCursor(row, column, visible !== 0); });
EM_JS(void, indemnity_bell, (), { Module.page.bell(); });
EM_JS(void, indemnity_report_page, (int index, const char* text, int length),
      { Module.page.reportPage(index, UTF8ToString(text, length)); });
EM_JS(void, indemnity_report_finished, (int complete), { Module.page.reportFinished(complete !== 0); });
// The program sleeps here (Asyncify) until a key or a break comes; the page goes on. The key's
// `key` value goes into `key` (UTF-8, at most `capacity` bytes with the terminating zero); the
// result is its modifier bits, or kBreakStruck.
EM_ASYNC_JS(int, indemnity_wait_key, (char* key, int capacity), {
  const typed = await new Promise((deliver) => Module.page.waitKey(deliver));
  if (typed === null) return -1;
  stringToUTF8(typed.key, key, capacity);
  return typed.modifiers;
});
EM_JS(void, indemnity_discard_keys, (), { Module.page.discardKeys(); });
EM_JS(int, indemnity_take_break, (), { return Module.page.takeBreak() ? 1 : 0; });
EM_JS(void, indemnity_say, (const char* words), { Module.page.say(UTF8ToString(words)); });
// clang-format on

namespace indemnity::web {

static_assert(kBreakStruck == -1, "indemnity_wait_key's script gives -1 for a break");

// Carries the run's device calls over to the page's script and turns its answers into C++ values.
// A row goes out as a begin, one call for each colour run and an end, while input is pulled by a
// loop that waits for a usable key or a break.
void PageScreen::ShowRow(int row, const std::vector<ColourRun>& runs) {
  indemnity_begin_row(row);
  for (const ColourRun& run : runs) indemnity_add_run(run.attribute, run.glyphs.c_str());
  indemnity_end_row();
}

void PageScreen::ShowCursor(CursorState cursor) {
  indemnity_show_cursor(cursor.row, cursor.column, cursor.visible ? 1 : 0);
}

void PageScreen::Bell() { indemnity_bell(); }

void PageReport::ShowPage(int index, std::string_view text) {
  // The length goes along because a string_view need not end in a zero.
  indemnity_report_page(index, text.data(), static_cast<int>(text.size()));
}

void PageReport::Finished(bool complete) { indemnity_report_finished(complete ? 1 : 0); }

std::optional<Key> PageKeys::WaitForKey() {
  for (;;) {
    const int modifiers = indemnity_wait_key(name_.data(), static_cast<int>(name_.size()));
    // Tested before the masks: -1 has every bit set and would read as all four modifiers held.
    if (modifiers == kBreakStruck) return std::nullopt;
    const DomModifiers held{(modifiers & kCtrlBit) != 0, (modifiers & kShiftBit) != 0,
                            (modifiers & kAltBit) != 0, (modifiers & kAltGraphBit) != 0};
    // Keys the PC keyboard does not have are passed over.
    if (const auto key = KeyFromDom(name_.data(), held)) return key;
  }
}

void PageKeys::DiscardWaiting() { indemnity_discard_keys(); }

bool PageBreakFlag::TakePending() { return indemnity_take_break() != 0; }

void SayInStatusLine(const std::string& words) { indemnity_say(words.c_str()); }

}  // namespace indemnity::web
