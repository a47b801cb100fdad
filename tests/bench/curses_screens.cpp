// SPDX-License-Identifier: MIT
// The reference for the start-up benchmark: a plain ncurses program that draws the calculator's
// screens for the first worked example (100000, 1, 0, 0, answered N) and reads the same keys,
// echoed as they are typed. It computes nothing: the figures are those of that example.
#include <curses.h>

#include <clocale>
#include <initializer_list>

namespace {

// The newline after each string leaves the cursor at the start of the following row, where the
// next Ask puts its prompt.
void Lines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    addstr(line);
    addch('\n');
  }
}

// curses counts rows and columns from 0, row first. The cursor is left on row 5, so the three
// empty strings that main prints next put the introduction on row 8 and its prompt on row 20.
void Title() {
  clear();
  mvaddstr(2, 18, "Vantrelle Package 031");
  mvaddstr(4, 16, "Annual Professional Indemnity Calculation");
  move(5, 0);
}

// The answer is read and thrown away; the size passed leaves room for the closing null. Reading
// from the window also refreshes it, so what was drawn before the prompt appears without a
// separate refresh call.
void Ask(const char* prompt) {
  char typed[256];
  addstr(prompt);
  getnstr(typed, sizeof typed - 1);
}

}  // namespace

int main() {
  // The locale must be set before initscr so that ncurses treats the bytes of the pound sign by
  // the user's character set.
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  echo();
  // Without this a newline on the bottom row would not scroll. The second screen prints 24 lines
  // from row 0 and prompts on row 24, so a terminal of 24 rows has to scroll once.
  scrollok(stdscr, TRUE);
  Title();
  Lines({"", "", "",
         "This is a simple program which will calculate for you the BASIC premium which",
         "you will be charged based upon your firm's gross fees as shown in the Gross",
         "Fees Certificate you will have to send to LIB in the Spring. The program",
         "cannot work out the final premium because that would need the information",
         "used by LIB to work out claims loading etc.", "",
         "It will however save you the task of working out the initial premium to be",
         "applied to the varous bands of your gross fees, after first dividing them",
         "by the number of principals or partners in your firm.", "", "", ""});
  Ask("Press RETURN ");
  clear();
  move(0, 0);
  Lines({"",
         "",
         "",
         "                          ADVERT",
         "",
         "",
         "",
         "We are constantly developing small (and not so small) programs to help in",
         "a solicitors office and we welcome enquiries and requests to develop ",
         "software. We try to fill gaps left by the large software houses on a 'no",
         "deliver, no fee basis.'  If you are interested in details of what we can ",
         "offer write to us at :",
         "",
         "",
         "",
         "Vantrelle,",
         "Hollyhock Cottage,",
         "Lower Fennick,",
         "MARBURY,",
         "Wessexshire,",
         "MB9 9ZZ",
         "",
         "",
         ""});
  Ask("Press RETURN ");
  Title();
  move(9, 5);
  Ask("Gross fees           ");
  move(12, 5);
  Ask("Number of Principals ");
  move(14, 5);
  Ask("Number of full time employees ");
  move(16, 5);
  Ask("Number of part time employees ");
  clear();
  // These figures stay the same whatever was typed: 4950 for one principal, less ten percent, 495,
  // leaves 4455.
  mvaddstr(6, 5, "Basic premium per Principal = \u00a3  4950.00");
  mvaddstr(8, 5, "Times  1   Principals =       \u00a3  4950.00");
  mvaddstr(10, 5, "Reduction of ten percent for");
  mvaddstr(11, 5, "employee ratio of less than 2:1 - \u00a3   495.00");
  mvaddstr(13, 5, "Basic premium therefore becomes - \u00a3  4455.00");
  mvaddstr(17, 0, "This shows you the basic premium. It does not take account of such");
  mvaddstr(18, 0, "things as claims experience loading which will be calculated from");
  mvaddstr(19, 0, "information which you probably do not have.");
  move(22, 0);
  Ask("Do you want a print ? (Y/N) ? ");
  // Gives the terminal back its normal modes, so it has to follow the last prompt.
  endwin();
  return 0;
}
