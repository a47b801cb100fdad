// SPDX-License-Identifier: MIT
// The functions the page's script lends the program (web/page_library.js).
#pragma once

#include <cstdint>

extern "C" {
void indemnity_begin_row(int row);
void indemnity_add_run(int attribute, const char* glyphs);
void indemnity_end_row();
void indemnity_show_cursor(int row, int column, int visible);
void indemnity_bell();
void indemnity_report_page(int index, const char* text, int length);
void indemnity_report_finished(int complete);
// Waits for the next key without using the processor. Its `key` value goes into `key` (UTF-8,
// at most `capacity` bytes with the terminating zero) and the result holds the modifier bits;
// -1 when a break was struck instead.
int indemnity_wait_key(char* key, int capacity);
void indemnity_discard_keys();
int indemnity_take_break();
// A sentence for the page's status line (UTF-8).
void indemnity_say(const char* words);
}

namespace indemnity::web {

constexpr int kCtrlBit = 1;
constexpr int kShiftBit = 2;
constexpr int kAltBit = 4;
constexpr int kAltGraphBit = 8;
constexpr int kBreakStruck = -1;

}  // namespace indemnity::web
