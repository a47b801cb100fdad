// SPDX-License-Identifier: MIT
// The printed report: the results again, recomputed, through the printer channel.
#include "calculator/calculator.h"
#include "calculator/texts.h"

namespace indemnity {

// Sends the results to the printer as text items and line ends, each under its own location number
// so that a fault can be placed. Premium may already hold an adjusted figure from the screen, so
// it is worked out afresh from PremiumPerPrincipal before the ratio tests run again; otherwise the
// ten percent would be applied twice. PrintReduction and PrintIncrease share PrintRatioBlock,
// which changes Premium in turn.
void Calculator::PrintReport() {
  PrinterChannel& printer = program_.printer;
  printer.WriteText(text::kPerPrincipal, location::kReportPerPrincipalText);
  printer.WriteUsing(kAmountPicture, PremiumPerPrincipal, location::kReportPerPrincipalAmount);
  printer.EndLine(location::kReportPerPrincipalEnd);
  Assign(Premium, program_.numeric.Multiply(Principals, PremiumPerPrincipal),
         location::kReportFirmPremium);
  // Locate moves the screen's cursor only; the place on the printed line follows from the bytes
  // sent.
  screen_.Locate(18, 6);
  printer.WriteText(text::kTimes, location::kReportTimesText);
  printer.WriteNumber(Principals, location::kReportPrincipalsNumber);
  printer.WriteText(text::kPrincipalsEquals, location::kReportPrincipalsText);
  printer.WriteUsing(kAmountPicture, Premium, location::kReportFirmAmount);
  printer.EndLine(location::kReportFirmEnd);
  if (EmployeeCount < LowRatioLimit) PrintReduction();
  if (EmployeeCount > HighRatioLimit) PrintIncrease();
  for (const int point : location::kReportGapEnds) printer.EndLine(point);
  for (int i = 0; i < 3; ++i) {
    printer.WriteText(text::kClosingNote[i], location::kReportNoteTexts[i]);
    printer.EndLine(location::kReportNoteEnds[i]);
  }
  // The form feed counts as a column like other text until the line end after it resets the count.
  printer.WriteText(text::kFormFeed, location::kReportFormFeed);
  printer.EndLine(location::kReportFormFeedEnd);
}

void Calculator::PrintRatioBlock(const RatioBlock& block, const location::ReportBlock& points) {
  PrinterChannel& printer = program_.printer;
  screen_.Locate(20, 6);
  printer.WriteText(block.heading, points.heading);
  printer.EndLine(points.heading_end);
  printer.WriteText(block.ratio, points.ratio_text);
  // Taken once, before Premium changes, so the printed amount and the one applied are the same:
  // 5000 gives 500, then 4500 or 5500.
  const Extended amount = AdjustmentAmount();
  printer.WriteUsing(kAmountPicture, amount, points.amount);
  printer.EndLine(points.ratio_end);
  NumericFaults& n = program_.numeric;
  Assign(Premium, block.increase ? n.Add(Premium, amount) : n.Subtract(Premium, amount),
         points.adjustment);
  screen_.Locate(22, 6);
  printer.WriteText(text::kBecomes, points.becomes_text);
  printer.WriteUsing(kAmountPicture, Premium, points.becomes_amount);
  printer.EndLine(points.becomes_end);
}

void Calculator::PrintReduction() {
  PrintRatioBlock({text::kReductionHeading, text::kReductionRatio, false},
                  location::kReportReduction);
}

void Calculator::PrintIncrease() {
  PrintRatioBlock({text::kIncreaseHeading, text::kIncreaseRatio, true}, location::kReportIncrease);
}

}  // namespace indemnity
