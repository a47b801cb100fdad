// SPDX-License-Identifier: MIT
// Every escape sequence the program sends to the terminal and reads from it, in one place, by
// the names ECMA-48 and DEC's manuals give them.
//
// Sent at start:    ESC [ ? 25 l   DECTCEM reset   hide the cursor          (undone: ESC [ ? 25 h)
//                   ESC [ ? 7 l    DECAWM reset    no automatic wrap        (undone: ESC [ ? 7 h)
//                   smkx (xterm: ESC [ ? 1 h ESC =, DECCKM set and DECKPAM)  the keypad's
//                                  application mode, as the terminfo entry has it (undone: rmkx)
//                   ESC [ 6 n      DSR 6           where is the cursor? (answer, CPR:
//                                                  ESC [ row ; col R)
//                   ESC 7 ESC [ 1 ; 24 r ESC 8     DECSC, DECSTBM, DECRC: scroll region rows 1-24,
//                                                  the cursor kept      (undone: ESC [ r, DECSTBM)
// While running:    ESC [ row ; column H, ESC [ row H, ESC [ H     CUP: cursor position
//                   ESC [ n A/B/C/D, ESC [ A/B/C/D                 CUU, CUD, CUF, CUB: cursor
//                                                                  up/down/right/left
//                   CR, LF (down one row; on row 24 it scrolls the region), BS (left one column)
//                   ESC [ 0 ; fg ; bg m, ESC [ 0 ; fg ; bg ; 5 m   SGR: colours, fg 30-37 or
//                                                90-97 (ESC [ 0 ; 1 ; 3x ; ... m on 8-colour
//                                                terminals), bg 40-47, 5 blinking
//                   ESC [ H ESC [ 2 J            CUP, ED 2: clear the screen
//                   ESC [ K                      EL: erase to the end of the row
//                   ESC [ 1 ; 24 r               DECSTBM: the scroll region again after a change
//                                                of size
//                   ESC [ ? 25 h / ESC [ ? 25 l  DECTCEM: show / hide the cursor
//                   BEL, and the glyphs in UTF-8 or in the locale's single-byte character set.
// At the end:       ESC [ 0 m (SGR 0), the undo list in reverse, the cursor placed below the
//                   screen (ESC [ 25 H; on a terminal of 24 rows ESC [ 24 H LF, one scroll) or,
//                   when nothing was drawn, kept with ESC 7 ... ESC 8, ESC [ ? 25 h; the same
//                   while suspended.
// What the terminal's terminfo entry lacks is never sent: no colours (nor ESC [ 0 m) without
// colors, no ESC [ ? 25 l/h without civis and cnorm.
//
// Read (the key parser, a byte-fed state machine; anything else after ESC [ or ESC O is dropped
// whole):
//   ESC [ A/B/C/D, ESC O A/B/C/D     Up, Down, Right, Left (modifiers ignored)
//   ESC [ H/F, ESC O H/F              Home, End
//   ESC [ n ~                         1/7 Home, 2 Insert, 3 Delete, 4/8 End, 5 PgUp, 6 PgDn,
//                                     11-15 F1-F5, 17-21 F6-F10, 23/24 F11/F12
//   ESC O P/Q/R/S, ESC [ P/Q/S        F1-F4
//   ESC [ [ A-E                       F1-F5 (the Linux console)
//   ESC [ Z                           Shift-Tab
//   ESC O M                           keypad Enter
//   ESC O p-y, n, k, m, j, o, X, l    the keypad's 0-9 . + - * / = , (its application mode)
//   ESC O E, ESC [ E, ESC [ G         the keypad's 5 with Num Lock off: code 0
//   ESC [ M and three bytes           a mouse report: dropped whole
//   ESC [ row ; column R              the answer to ESC [ 6 n: recorded, never a key
//   ESC [ ? ... c and other private replies: dropped
//   ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM), ESC X (SOS) strings up to BEL or ESC \:
//                                     dropped whole (CAN or SUB abandons one, and one unfinished
//                                     after the escape delay is dropped too)
//   CSI, SS3, DCS, SOS, OSC, PM, APC in their 8-bit forms (9B, 8F, 90, 98, 9D, 9E, 9F, as one
//                                     byte or as UTF-8): read as ESC [, ESC O, ESC P and so on;
//                                     ST (9C) ends a string
// A lone ESC (nothing after it within the escape delay) is Escape; ESC and a character at once
// (also ESC [, ESC O and the like with nothing after them) is Alt with it: code 0; ESC and a
// control byte is Escape and then that byte. DEL and BS are Backspace (8), CR is Enter (13);
// Ctrl-\ (1C) is the Break key, taken out before the parser; other control bytes are
// themselves. Text is UTF-8, or the locale's single-byte set, mapped to code page 437; what it
// lacks is dropped.
#pragma once

#include <string>
#include <string_view>

namespace indemnity::sequence {

// DECTCEM, DEC private mode 25: the text cursor shown (set) or hidden (reset).
constexpr std::string_view kDectcemSet = "\x1b[?25h";
constexpr std::string_view kDectcemReset = "\x1b[?25l";
// DECAWM, DEC private mode 7: automatic wrap at the last column (set), or none (reset).
constexpr std::string_view kDecawmSet = "\x1b[?7h";
constexpr std::string_view kDecawmReset = "\x1b[?7l";
// DSR 6, the device status report asking where the cursor is (answered by CPR).
constexpr std::string_view kDsrCursorPosition = "\x1b[6n";
// DECSC and DECRC: the cursor saved, and restored.
constexpr std::string_view kDecsc =
    "\x1b"
    "7";
constexpr std::string_view kDecrc =
    "\x1b"
    "8";
// DECSTBM, the scroll region: rows 1 to 24 (the window), or the whole screen again.
constexpr std::string_view kDecstbmWindow = "\x1b[1;24r";
constexpr std::string_view kDecstbmWhole = "\x1b[r";
// CUP to the home position and ED 2 (erase in display, all): the screen cleared.
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
// EL 0, erase in line: from the cursor to the end of the row.
constexpr std::string_view kEl = "\x1b[K";
// SGR 0: every attribute off, the terminal's own colours.
constexpr std::string_view kSgrReset = "\x1b[0m";

// CUU, CUD, CUF, CUB: the cursor moved up, down, forward (right) or back (left), by their final
// byte.
enum class CursorMove : char { kCuu = 'A', kCud = 'B', kCuf = 'C', kCub = 'D' };

// CUP, ESC [ row ; column H, shortened where a number may be left out.
void AppendCup(std::string& out, int row, int column);
// ESC [ n A (CUU), B (CUD), C (CUF), D (CUB); n left out when 1.
void AppendCursorMove(std::string& out, int count, CursorMove move);
// SGR, ESC [ 0 ; fg ; bg (; 5) m, for a PC attribute; `bright_colours` false for 8-colour
// terminals.
void AppendSgr(std::string& out, int attribute, bool bright_colours);

}  // namespace indemnity::sequence
