// SPDX-License-Identifier: MIT
#include "web/page_devices.h"

#include "web/dom_keys.h"
#include "web/page_imports.h"

namespace indemnity::web {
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

}  // namespace indemnity::web
