// SPDX-License-Identifier: MIT
// The results screen, its ratio blocks and the print question.
#include <new>

#include "calculator/calculator.h"
#include "calculator/texts.h"
#include "errors/error_numbers.h"
#include "errors/run_time_error.h"
#include "input/fields.h"

namespace indemnity {

// Shows the premium per principal and for the whole firm, applies the employee ratio adjustment
// and offers the printed report. ShowResults expects Premium to hold the amount per principal, as
// ComputeBandPremium leaves it, and changes it in place as the screen is filled. RatioBlockSteps
// fixes the order of an adjustment for screen and printer alike, while the output object passed to
// it decides where the lines go. AskForPrint comes last, since PrintReport needs the values stored
// here.
void Calculator::ShowResults() {
  screen_.Locate(16, 6);
  screen_.WriteText(text::kPerPrincipal);
  screen_.WriteUsing(kAmountPicture, Premium);
  screen_.EndLine();
  // Kept before the next statement turns Premium into the firm's total; PrintReport starts again
  // from this copy.
  PremiumPerPrincipal = Premium;
  Assign(Premium, program_.numeric.Multiply(Principals, Premium), location::kScreenFirmPremium);
  screen_.Locate(18, 6);
  screen_.WriteText(text::kTimes);
  screen_.WriteNumber(Principals);
  screen_.WriteText(text::kPrincipalsEquals);
  screen_.WriteUsing(kAmountPicture, Premium);
  screen_.EndLine();
  // Both tests are strict, so a ratio of exactly 2:1 or 5:1 changes nothing. With 3 principals the
  // limits are 6 and 15: 5 employees bring the reduction, 16 the increase, and 6 to 15 neither.
  if (EmployeeCount < LowRatioLimit) ShowReduction();
  if (EmployeeCount > HighRatioLimit) ShowIncrease();
  for (int i = 0; i < 3; ++i) screen_.EndLine();
  for (const std::string_view line : text::kClosingNote) {
    screen_.WriteText(line);
    screen_.EndLine();
  }
  screen_.EndLine();
  screen_.EndLine();
}

void Calculator::RatioBlockSteps(const RatioBlock& block, RatioBlockOutput& out, int adjustment) {
  out.Heading(block.heading);
  out.RatioText(block.ratio);
  // The amount has to be taken before Premium changes, as it is a tenth of the current value. The
  // same unrounded amount is shown and then applied: 2000 gives 200, and 1800 or 2200 as the new
  // premium.
  const Extended amount = AdjustmentAmount();
  out.Amount(amount);
  NumericFaults& n = program_.numeric;
  Assign(Premium, block.increase ? n.Add(Premium, amount) : n.Subtract(Premium, amount),
         adjustment);
  out.Becomes(Premium);
}

void Calculator::ShowRatioBlock(const RatioBlock& block, int location) {
  // Rows 20, 21 and 23 of the results screen.
  class OnScreen final : public RatioBlockOutput {
   public:
    explicit OnScreen(TextScreen& screen) : screen_(screen) {}
    void Heading(std::string_view text) override {
      screen_.Locate(20, 6);
      screen_.WriteText(text);
      screen_.EndLine();
    }
    void RatioText(std::string_view text) override {
      screen_.Locate(21, 6);
      screen_.WriteText(text);
    }
    void Amount(Extended amount) override {
      screen_.WriteUsing(kAmountPicture, amount);
      screen_.EndLine();
    }
    void Becomes(Extended premium) override {
      screen_.Locate(23, 6);
      screen_.WriteText(text::kBecomes);
      screen_.WriteUsing(kAmountPicture, premium);
      screen_.EndLine();
    }

   private:
    TextScreen& screen_;
  } on_screen(screen_);
  RatioBlockSteps(block, on_screen, location);
}

void Calculator::ShowReduction() {
  ShowRatioBlock({text::kReductionHeading, text::kReductionRatio, false},
                 location::kScreenReduction);
}

void Calculator::ShowIncrease() {
  ShowRatioBlock({text::kIncreaseHeading, text::kIncreaseRatio, true}, location::kScreenIncrease);
}

void Calculator::AskForPrint() {
  try {
    PrintAnswer = program_.input.InputText(
        text::kPrintQuestion, InputOptions{.no_question_mark = false, .no_line_end = false});
    // Folding to upper case lets a typed y count as Y.
    PrintAnswer = UpperCase(PrintAnswer);
  } catch (const std::bad_alloc&) {
    // Only the input and its conversion are inside the try, so memory running out during the
    // report is not reported under this location.
    RunTimeError(kOutOfStringSpaceError, location::kPrintAnswerStore);
  }
  if (CompareText(PrintAnswer, "Y") == 0) PrintReport();
}

}  // namespace indemnity
