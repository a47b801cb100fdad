// SPDX-License-Identifier: MIT
// The location number of every point of the calculator that can detect a run-time error.
// Each point has its own fixed number; the report shows it after " at pgm-ctr:". The screen's
// own checks have theirs beside them (screen/text_screen.h).
#pragma once

namespace indemnity::location {

// Stores of typed numbers.
constexpr int kFirstWaitStore = 101;
constexpr int kSecondWaitStore = 102;
constexpr int kGrossFeesStore = 103;
constexpr int kPrincipalsStore = 104;
constexpr int kFullTimeStore = 105;
constexpr int kPartTimeStore = 106;

// The calculation.
constexpr int kRateTable = 110;
constexpr int kPartTimeHalf = 111;
constexpr int kPartTimeFloor = 112;
constexpr int kPartTimeRoundUp = 113;
constexpr int kEmployeeCountStore = 114;
constexpr int kLowRatioLimitStore = 115;
constexpr int kHighRatioLimitStore = 116;
constexpr int kFeesPerPrincipal = 117;  // division by zero and overflow share this point
constexpr int kBandSearch = 118;
constexpr int kBandWalk = 119;
constexpr int kBandSums = 120;
constexpr int kBandPremium = 121;

// The results screen.
constexpr int kScreenFirmPremium = 130;
constexpr int kScreenReduction = 131;
constexpr int kScreenIncrease = 132;
constexpr int kPrintAnswerStore = 133;

// The printed report: every item and line end in the order it is sent.
constexpr int kReportPerPrincipalText = 201;
constexpr int kReportPerPrincipalAmount = 202;
constexpr int kReportPerPrincipalEnd = 203;
constexpr int kReportFirmPremium = 204;
constexpr int kReportTimesText = 205;
constexpr int kReportPrincipalsNumber = 206;
constexpr int kReportPrincipalsText = 207;
constexpr int kReportFirmAmount = 208;
constexpr int kReportFirmEnd = 209;

// One ratio block of the report; the reduction and the increase each have their own.
struct ReportBlock {
  int heading;
  int heading_end;
  int ratio_text;
  int amount;
  int ratio_end;
  int adjustment;
  int becomes_text;
  int becomes_amount;
  int becomes_end;
};
constexpr ReportBlock kReportReduction = {.heading = 211,
                                          .heading_end = 212,
                                          .ratio_text = 213,
                                          .amount = 214,
                                          .ratio_end = 215,
                                          .adjustment = 216,
                                          .becomes_text = 217,
                                          .becomes_amount = 218,
                                          .becomes_end = 219};
constexpr ReportBlock kReportIncrease = {.heading = 221,
                                         .heading_end = 222,
                                         .ratio_text = 223,
                                         .amount = 224,
                                         .ratio_end = 225,
                                         .adjustment = 226,
                                         .becomes_text = 227,
                                         .becomes_amount = 228,
                                         .becomes_end = 229};

constexpr int kReportGapEnds[3] = {231, 232, 233};
constexpr int kReportNoteTexts[3] = {234, 236, 238};
constexpr int kReportNoteEnds[3] = {235, 237, 239};
constexpr int kReportFormFeed = 240;
constexpr int kReportFormFeedEnd = 241;

}  // namespace indemnity::location
