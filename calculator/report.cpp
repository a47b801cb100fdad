// SPDX-License-Identifier: MIT
// The printed report: the results again, recomputed, through the printer channel.
#include "calculator/calculator.h"
#include "calculator/texts.h"

namespace indemnity {

// Sends the results to the printer once ShowResults has put them on the screen. PrintReport works
// out the firm's premium afresh, and PrintRatioBlock gives RatioBlockSteps a printer output so
// that the ten percent steps are the same as on the screen. The stage depends on the
// PremiumPerPrincipal that ShowResults stored and on the count and limits from
// ComputeEmployeeCount. Items and line ends carry their own location numbers, so a change in their
// order has to be matched in locations.h.
void Calculator::PrintReport() {
  PrinterChannel& printer = program_.printer;
  printer.WriteText(text::kPerPrincipal, location::kReportPerPrincipalText);
  printer.WriteUsing(kAmountPicture, PremiumPerPrincipal, location::kReportPerPrincipalAmount);
  printer.EndLine(location::kReportPerPrincipalEnd);
  // Premium may still hold the figure adjusted for the screen, so it is rebuilt from the premium
  // per principal. With 1000 each for 2 principals and a reduction, the screen leaves 1800;
  // starting from that, the report would take off ten percent twice and print 1620.
  Assign(Premium, program_.numeric.Multiply(Principals, PremiumPerPrincipal),
         location::kReportFirmPremium);
  screen_.Locate(18, 6);
  printer.WriteText(text::kTimes, location::kReportTimesText);
  printer.WriteNumber(Principals, location::kReportPrincipalsNumber);
  printer.WriteText(text::kPrincipalsEquals, location::kReportPrincipalsText);
  printer.WriteUsing(kAmountPicture, Premium, location::kReportFirmAmount);
  printer.EndLine(location::kReportFirmEnd);
  if (EmployeeCount < LowRatioLimit) PrintReduction();
  if (EmployeeCount > HighRatioLimit) PrintIncrease();
  for (const int point : location::kReportGapEnds) printer.EndLine(point);
  // Text and line end numbers alternate (234, 235, then 236, 237), so both arrays are read with
  // the same index.
  for (int i = 0; i < 3; ++i) {
    printer.WriteText(text::kClosingNote[i], location::kReportNoteTexts[i]);
    printer.EndLine(location::kReportNoteEnds[i]);
  }
  printer.WriteText(text::kFormFeed, location::kReportFormFeed);
  printer.EndLine(location::kReportFormFeedEnd);
}

void Calculator::PrintRatioBlock(const RatioBlock& block, const location::ReportBlock& points) {
  // The report's lines under the location numbers of `points`; the screen's cursor is placed
  // as the report goes (rows 20 and 22), as on the results screen.
  class OnPrinter final : public RatioBlockOutput {
   public:
    OnPrinter(PrinterChannel& printer, TextScreen& screen, const location::ReportBlock& points)
        : printer_(printer), screen_(screen), points_(points) {}
    void Heading(std::string_view text) override {
      screen_.Locate(20, 6);
      printer_.WriteText(text, points_.heading);
      printer_.EndLine(points_.heading_end);
    }
    // No line end is sent here, because the amount belongs on the same line and Amount closes it.
    void RatioText(std::string_view text) override { printer_.WriteText(text, points_.ratio_text); }
    void Amount(Extended amount) override {
      printer_.WriteUsing(kAmountPicture, amount, points_.amount);
      printer_.EndLine(points_.ratio_end);
    }
    void Becomes(Extended premium) override {
      screen_.Locate(22, 6);
      printer_.WriteText(text::kBecomes, points_.becomes_text);
      printer_.WriteUsing(kAmountPicture, premium, points_.becomes_amount);
      printer_.EndLine(points_.becomes_end);
    }

   private:
    PrinterChannel& printer_;
    TextScreen& screen_;
    // Only a reference is kept, which is enough because the object lives no longer than the
    // PrintRatioBlock call, and the points passed in are program-wide constants.
    const location::ReportBlock& points_;
  } on_printer(program_.printer, screen_, points);
  RatioBlockSteps(block, on_printer, points.adjustment);
}

void Calculator::PrintReduction() {
  PrintRatioBlock({text::kReductionHeading, text::kReductionRatio, false},
                  location::kReportReduction);
}

void Calculator::PrintIncrease() {
  PrintRatioBlock({text::kIncreaseHeading, text::kIncreaseRatio, true}, location::kReportIncrease);
}

}  // namespace indemnity
