// SPDX-License-Identifier: MIT
// The main sequence, the title, the explanation and advert screens, and the input screen.
#include <utility>

#include "calculator/calculator.h"

namespace indemnity {
namespace {

// Runs the whole session in a fixed order and handles the screens before the calculation.
// MainSequence calls the stages one after another, and they pass their results on through the
// Calculator's members, so a stage moved ahead of its input would work on zeros. The title,
// introduction and advert pages come first, then ReadFigures fills the four figures through
// InputFigure. That method also reports to the optional RunWords when only part of a line was
// read.
constexpr InputOptions kNoQuestionMark{.no_question_mark = true, .no_line_end = false};
constexpr std::string_view kPressReturn = "Press RETURN ";

}  // namespace

Calculator::Calculator(Program& program, AdvertAddress advert_address, RunWords* words)
    : program_(program),
      screen_(program.screen),
      advert_address_(std::move(advert_address)),
      words_(words) {}

void Calculator::MainSequence() {
  SetUpBandTables();
  ShowTitle();
  ShowIntroduction();
  // Clears the advert page and puts the title back above the figures, which start at row 10.
  ShowTitle();
  ReadFigures();
  ComputeEmployeeCount();
  // The results are placed by row and do not cover every line, so the input prompts would remain
  // among them without this.
  screen_.ClearScreen();
  ComputeBandPremium();
  ShowResults();
  AskForPrint();
}

// Each line at the cursor followed by a line end; an empty view is an empty line.
void Calculator::WriteLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) {
    if (!line.empty()) screen_.WriteText(line);
    screen_.EndLine();
  }
}

void Calculator::ShowTitle() {
  screen_.ClearScreen();
  screen_.Locate(3, 19);
  screen_.WriteText("Vantrelle Package 031");
  screen_.EndLine();
  screen_.Locate(5, 17);
  screen_.WriteText("Annual Professional Indemnity Calculation");
  screen_.EndLine();
}

void Calculator::ShowIntroduction() {
  WriteLines({"", "", "",
              "This is a simple program which will calculate for you the BASIC premium which",
              "you will be charged based upon your firm's gross fees as shown in the Gross",
              "Fees Certificate you will have to send to LIB in the Spring. The program",
              "cannot work out the final premium because that would need the information",
              "used by LIB to work out claims loading etc.", "",
              "It will however save you the task of working out the initial premium to be",
              "applied to the varous bands of your gross fees, after first dividing them",
              "by the number of principals or partners in your firm.", "", "", ""});
  // The input serves as a pause and no stage uses the number. It is still stored like any other,
  // so one too large for a single raises an error under its own location.
  Assign(WaitValue, program_.input.InputNumber(kPressReturn, kNoQuestionMark),
         location::kFirstWaitStore);

  screen_.ClearScreen();
  WriteLines({"", "", "", "                          ADVERT", "", "", "",
              "We are constantly developing small (and not so small) programs to help in",
              "a solicitors office and we welcome enquiries and requests to develop ",
              "software. We try to fill gaps left by the large software houses on a 'no",
              "deliver, no fee basis.'  If you are interested in details of what we can ",
              "offer write to us at :", "", "", "", "Vantrelle,"});
  // An empty address line still gives a line end, so the address takes up the same five rows
  // whatever its contents.
  for (const std::string& line : advert_address_) WriteLines({line});
  WriteLines({"", "", ""});
  Assign(WaitValue, program_.input.InputNumber(kPressReturn, kNoQuestionMark),
         location::kSecondWaitStore);
}

Single Calculator::InputFigure(std::string_view prompt, std::string_view figure, int location) {
  Single value;
  Assign(value, program_.input.InputNumber(prompt, kNoQuestionMark), location);
  if (words_ != nullptr) {
    // The typed line is fetched right after its own InputNumber, so that the text and the value
    // belong to the same figure.
    std::string said = FigureReadInPart(figure, program_.input.Line().characters, value);
    if (!said.empty()) {
      // The listener is optional and calling an empty std::function throws, hence the test. It has
      // to be called before the next line moves the sentence away.
      if (words_->on_figure_read_in_part) words_->on_figure_read_in_part(said);
      words_->figures_read_in_part.push_back(std::move(said));
    }
  }
  return value;
}

// The figures are stored as typed, with no range check at this stage. Zero principals therefore
// pass here and through ComputeEmployeeCount, and come to light only when ComputeBandPremium
// divides by them. Each prompt has its own row and store location, which lets ErrorCause name the
// figure that was too large.
void Calculator::ReadFigures() {
  screen_.Locate(10, 6);
  GrossFees =
      InputFigure("Gross fees           ", "the gross fees were", location::kGrossFeesStore);
  screen_.Locate(13, 6);
  Principals = InputFigure("Number of Principals ", "the number of principals was",
                           location::kPrincipalsStore);
  screen_.Locate(15, 6);
  FullTimeEmployees =
      InputFigure("Number of full time employees ", "the number of full time employees was",
                  location::kFullTimeStore);
  screen_.Locate(17, 6);
  PartTimeEmployees =
      InputFigure("Number of part time employees ", "the number of part time employees was",
                  location::kPartTimeStore);
}

}  // namespace indemnity
