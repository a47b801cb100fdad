// SPDX-License-Identifier: MIT
// The line on standard error after whole runs over in-memory devices.
#include "terminal/run_ending.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calculator/calculator.h"
#include "calculator/calculator_rig.h"
#include "calculator/run.h"

namespace indemnity {
namespace {

using testing::Rig;

// A printer with something to say after the run.
class ExplainingPort : public testing::CapturingPort {
 public:
  // EndingLine is given the printer after the run, so the words that count are those in the field
  // by then; a test may set them beforehand or while the report is being sent.
  std::string Explanation() const override { return explanation; }
  std::string explanation;
};

// The ending is kept beside its line because the line may carry the printer's words instead of the
// error number, and a test can then still check the error and its location.
struct Ended {
  RunEnding ending;
  std::string line;
};

// Runs MainSequence directly under RunProgram and hands EndingLine empty words, so notes on
// figures read in part do not appear here: "none" typed for the principals gives just the division
// line, where LinesAfter also gives a note. The caller owns the rig and the printer and prepares
// both before the run.
Ended RunOn(const std::string& keys, testing::CapturingPort& printer, Rig& rig, bool utf8 = true) {
  // The whole run's keys are queued before it starts, behind those the rig already holds, so a
  // test can queue a break key itself and pass an empty string.
  rig.keys.Type(keys);
  RunEnding ending;
  RunProgram(
      Devices{.display = rig.display,
              .keys = rig.keys,
              .break_flag = rig.break_flag,
              .printer_port = printer,
              .cursor_row = 1,
              .cursor_column = 1},
      [](Program& program) {
        Calculator calculator(program, testing::kTestAddress);
        calculator.MainSequence();
      },
      &ending);
  // This has to follow RunProgram, which fills in the ending through the pointer.
  return {ending, EndingLine(ending, printer, {}, utf8)};
}

struct Case {
  const char* keys;
  int error, location;
  const char* line;
};

TEST(EndingLine, SaysWhichFigureWasTooLargeOrZero) {
  // The keys answer two "Press RETURN" prompts, then fees, principals, full time and part time
  // employees, each ended by \r. Locations 101 to 106 are figures too large as typed; 114 to 117
  // are figures that fit but overflow when used. Full and part time 3e38 make 3e38 + 1.5e38;
  // principals of 2e38 fail when doubled, while 1e38 passes that and fails at five times. Fees of
  // 3e38 over 0.1 principals overflow at 117, where 0 principals give error 11 instead.
  const Case cases[] = {
      {"9e99\r", 6, 101,
       "indemnity: the number typed at the first \"Press RETURN\" is too large (above 3.4E+38); "
       "nothing need be typed there, Return alone goes on\n"},
      {"\r9e99\r", 6, 102,
       "indemnity: the number typed at the second \"Press RETURN\" is too large (above 3.4E+38); "
       "nothing need be typed there, Return alone goes on\n"},
      {"\r\r1E39\r", 6, 103, "indemnity: the gross fees typed are too large (above 3.4E+38)\n"},
      {"\r\r1\r9e99\r", 6, 104,
       "indemnity: the number of principals typed is too large (above 3.4E+38)\n"},
      {"\r\r1\r1\r9e99\r", 6, 105,
       "indemnity: the number of full time employees typed is too large (above 3.4E+38)\n"},
      {"\r\r1\r1\r0\r9e99\r", 6, 106,
       "indemnity: the number of part time employees typed is too large (above 3.4E+38)\n"},
      {"\r\r1\r1\r3e38\r3e38\r", 6, 114,
       "indemnity: the number of employees (the full time ones and half the part time ones) is "
       "too large (above 3.4E+38)\n"},
      {"\r\r1\r2e38\r0\r0\r", 6, 115,
       "indemnity: the number of principals is too large: twice it is too large (above "
       "3.4E+38)\n"},
      {"\r\r1\r1e38\r0\r0\r", 6, 116,
       "indemnity: the number of principals is too large: five times it is too large (above "
       "3.4E+38)\n"},
      {"\r\r3e38\r0.1\r0\r0\r", 6, 117,
       "indemnity: the gross fees per principal (the fees divided by the number of principals) "
       "are too large (above 3.4E+38)\n"},
      {"\r\r100000\r0\r0\r0\r", 11, 117,
       "indemnity: the number of principals is 0 (a line without a number reads as 0), and the "
       "gross fees cannot be divided by it; type 1 or more\n"},
      {"\r\r100000\rnone\r0\r0\r", 11, 117,
       "indemnity: the number of principals is 0 (a line without a number reads as 0), and the "
       "gross fees cannot be divided by it; type 1 or more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new rig for each case, so that no keys or screen contents carry over from the run before.
    Rig rig;
    ExplainingPort printer;
    printer.explanation = "report sent to Reception (job 1)";  // not asked for: nothing printed
    Ended ended;
    // The run-time error has to come back in the ending, not as an exception; ended is declared
    // outside the macro so that the checks below can read it.
    ASSERT_NO_THROW(ended = RunOn(c.keys, printer, rig));
    EXPECT_EQ(ended.ending.error, c.error);
    EXPECT_EQ(ended.ending.location, c.location);
    EXPECT_EQ(ended.line, c.line);
  }
}

// A whole run as the program makes it, with what it says in words; the lines on standard error.
std::string LinesAfter(const std::string& keys, std::vector<std::string>* told = nullptr) {
  // Unlike RunOn, this goes through RunCalculator with a RunWords, which the run fills and
  // EndingLine then reads; without it the notes on the scale and on figures read in part would be
  // missing.
  Rig rig;
  rig.keys.Type(keys);
  testing::CapturingPort printer;
  RunEnding ending;
  RunWords words;
  // The callback is set just when the caller wants the notes as they are made; the returned lines
  // hold them either way.
  if (told != nullptr)
    words.on_figure_read_in_part = [told](const std::string& said) { told->push_back(said); };
  RunCalculator(Devices{rig.display, rig.keys, rig.break_flag, printer, 1, 1},
                testing::kTestAddress, &ending, &words);
  return EndingLine(ending, printer, words);
}

TEST(EndingLine, FeesPerPrincipalAboveTheScaleSayTheTopAndThatItGivesNoPremium) {
  // The figure shown is the quotient as the program holds it: 460002 / 2 gives 230001. 230000.02
  // shows as 230000.015625 because single precision numbers of this size lie 1/64 apart, and that
  // is the nearest one.
  const std::pair<const char*, const char*> cases[] = {
      {"250000\r1\r0\r0\r", "250000"},
      {"460002\r2\r0\r0\r", "230001"},
      {"230000.02\r1\r0\r0\r", "230000.015625"},
  };
  for (const auto& [figures, fees] : cases) {
    EXPECT_EQ(LinesAfter(std::string("\r\r") + figures),
              "indemnity: the gross fees per principal (the fees divided by the number of "
              "principals) are " +
                  std::string(fees) +
                  ", above the top of the scale (230000), and the scale gives no premium above "
                  "it\n")
        << figures;
  }
  // The limit is exclusive: 230000 / 1 is still on the scale, so the run goes on to the print
  // question, which the extra "n" answers, and ends with nothing to say.
  EXPECT_EQ(LinesAfter("\r\r230000\r1\r0\r0\rn\r"), "") << "the top itself";
}

TEST(EndingLine, EachFigureReadFromPartOfItsLineIsNamedWithWhatWasTyped) {
  struct Typed {
    const char* keys;
    const char* lines;
  };
  // The advice depends on what stopped the reading: a comma or currency sign, a blank between
  // digits, or other text. Byte 9C is the pound sign of the screen's code page and is told in
  // UTF-8. Backslashes and quotes typed are escaped with a backslash, so that the closing quote
  // stays clear. An empty or blank line reads as 0 without a note, as do outer blanks, a plus
  // sign, &H10 and 2.5E1 with their own values.
  const Typed cases[] = {
      {"1,000,000\r1\r0\r0\rn\r",
       "indemnity: the gross fees were read as 1 from \"1,000,000\"; type figures without "
       "commas or a currency sign\n"},
      {"\x9c"
       "1000\r1\r0\r0\rn\r",
       "indemnity: the gross fees were read as 0 from \"\u00a31000\"; type figures without "
       "commas or a currency sign\n"},
      {"1 000 000\r1\r0\r0\rn\r",
       "indemnity: the gross fees were read as 1 from \"1 000 000\"; type figures without "
       "blanks between their digits\n"},
      {"250000 pounds\r2 partners\r1\rnone\rn\r",
       "indemnity: the gross fees were read as 250000 from \"250000 pounds\"; type figures as "
       "digits alone, with a point before any pence\n"
       "indemnity: the number of principals was read as 2 from \"2 partners\"; type figures as "
       "digits alone, with a point before any pence\n"
       "indemnity: the number of part time employees was read as 0 from \"none\"; type "
       "figures as digits alone, with a point before any pence\n"},
      {"12.5\\\"\r1\r0\r0\rn\r",
       "indemnity: the gross fees were read as 12.5 from \"12.5\\\\\\\"\"; type figures as "
       "digits alone, with a point before any pence\n"},
      {"100000\r1\r0\r0\rn\r", ""},
      {"  100000  \r+1\r\r   \rn\r", ""},
      {"&H10\r1.5\r2.5E1\r0\rn\r", ""},
  };
  for (const Typed& t : cases) {
    SCOPED_TRACE(t.keys);
    std::vector<std::string> told;
    const std::string lines = LinesAfter(std::string("\r\r") + t.keys, &told);
    EXPECT_EQ(lines, t.lines);
    std::string told_lines;
    // The callback gets the bare words, without the program's name or a line feed; adding both
    // must give the same text, in the same order, as the lines made at the end.
    for (const std::string& said : told) told_lines += "indemnity: " + said + "\n";
    EXPECT_EQ(told_lines, t.lines) << "told as each figure was read";
  }
  // Before the line of a run-time error, and also when the run ends on it.
  EXPECT_EQ(LinesAfter("\r\r100000\r0 (none)\r0\r0\r"),
            "indemnity: the number of principals was read as 0 from \"0 (none)\"; type figures "
            "as digits alone, with a point before any pence\n"
            "indemnity: the number of principals is 0 (a line without a number reads as 0), and "
            "the gross fees cannot be divided by it; type 1 or more\n");
}

TEST(EndingLine, APrinterFaultIsExplainedByThePrinter) {
  Rig rig;
  ExplainingPort printer;
  // The failure comes at the start of printing, which the "y" in the keys asks for; without that
  // answer the printer would not be used and there would be no fault to explain.
  printer.fail_at = 0;
  printer.failure.io_error = true;
  printer.explanation = "cannot print to Reception: The printer or class does not exist.";
  EXPECT_EQ(RunOn("\r\r100000\r1\r0\r0\ry\r", printer, rig).line,
            "indemnity: cannot print to Reception: The printer or class does not exist.\n");
  // A printer with nothing to say: the error and its location.
  Rig silent_rig;
  // A plain CapturingPort leaves Explanation as it is in the base class, so EndingLine falls back
  // on the error number and the location.
  testing::CapturingPort silent;
  silent.fail_at = 33;
  silent.failure.out_of_paper = true;
  EXPECT_EQ(RunOn("\r\r100000\r1\r0\r0\ry\r", silent, silent_rig).line,
            "indemnity: run-time error 27 at pgm-ctr: 202\n");
}

// A service's message or a queue's name with control characters in it reaches standard error
// shown, not obeyed, and its line ends where ours does.
TEST(EndingLine, OutsideWordsArePrintable) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    Rig rig;
    ExplainingPort printer;
    printer.fail_at = 0;
    printer.failure.io_error = true;
    // The literal is split before "2J" because a \x escape takes in the hexadecimal digits that
    // follow it, and "\x9b2J" would be read as 9b2.
    printer.explanation =
        "cannot print to o\x1b]0;PWNED\a\x1b[2J: bad\r\n\xc2\x9b"
        "2J\x7f";
    // The line feed inside the explanation stays, so two lines come out, and the return before it
    // shows as ^M. The pair C2 9B is one character in UTF-8 and is shown as \x9b; in a single-byte
    // locale C2 is a letter and passes, and just 9B is escaped.
    EXPECT_EQ(RunOn("\r\r100000\r1\r0\r0\ry\r", printer, rig, utf8).line,
              std::string("indemnity: cannot print to o^[]0;PWNED^G^[[2J: bad^M\n") +
                  (utf8 ? "\\x9b" : "\xc2\\x9b") + "2J^?\n");
  }
}

TEST(EndingLine, AJobTheServiceRefusesAtTheEndIsExplained) {
  Rig rig;
  ExplainingPort printer;
  // The fault is set on finishing, not on sending: the report goes out whole and the run still
  // ends with error 57, at a later location than a fault during printing.
  printer.finish_status.io_error = true;
  printer.explanation = "cannot print to Archive: Unsupported format \"text/plain\".";
  const Ended ended = RunOn("\r\r100000\r1\r0\r0\ry\r", printer, rig);
  EXPECT_EQ(ended.ending.error, 57);
  EXPECT_EQ(ended.ending.location, 241);
  EXPECT_EQ(ended.line, "indemnity: cannot print to Archive: Unsupported format \"text/plain\".\n");
}

TEST(EndingLine, OnlyAReportHandedOverIsToldOfAmongTheOtherEndings) {
  struct Ending {
    const char* what;
    const char* keys;
    bool break_while_printing;
    const char* line;
  };
  // The first and third cases both have an explanation by the end, so the empty line after a break
  // comes from how the run ended, not from a silent printer. In the second nothing is sent and the
  // explanation stays empty.
  const Ending endings[] = {
      {"printed", "\r\r100000\r1\r0\r0\ry\r", false,
       "indemnity: report sent to Reception (job 6)\n"},
      {"not printed", "\r\r100000\r1\r0\r0\rn\r", false, ""},
      {"a break while printing", "\r\r100000\r1\r0\r0\ry\r", true, ""},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    Rig rig;
    ExplainingPort printer;
    // Like the print service's port: once it has a job, it says where the job went.
    printer.on_send = [&](std::size_t sent) {
      printer.explanation = "report sent to Reception (job 6)";
      // Raised part way through the report, after the explanation has been set above, so that the
      // run stops with a job already known.
      if (e.break_while_printing && sent == 10) rig.break_flag.pending = true;
    };
    EXPECT_EQ(RunOn(e.keys, printer, rig).line, e.line);
  }
  Rig rig;
  ExplainingPort printer;
  printer.explanation = "report sent to Reception (job 6)";
  // The break comes with the fees half typed and no return after them. The explanation is set
  // although nothing was printed, to show that it is left out after a break.
  rig.keys.Type("\r\r1000").Press(testing::kBreakKey);
  EXPECT_EQ(RunOn("", printer, rig).line, "") << "a break at a prompt";
}

}  // namespace
}  // namespace indemnity
