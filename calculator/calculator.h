// SPDX-License-Identifier: MIT
// The premium calculator: one straight main sequence over program-wide values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calculator/locations.h"
#include "calculator/run_words.h"
#include "frame/program.h"
#include "numeric/single.h"

namespace indemnity {

constexpr std::string_view kAmountPicture = "######.##";
constexpr int kBands = 18;

using AdvertAddress = std::array<std::string, 5>;

class Calculator {
 public:
  // `words`, when given, hears of each figure read from part of its line and of the fees per
  // principal.
  Calculator(Program& program, AdvertAddress advert_address, RunWords* words = nullptr);

  void MainSequence();

  // Stages, in the order the main sequence runs them.
  void SetUpBandTables();
  void ShowTitle();
  void ShowIntroduction();
  void ReadFigures();
  void ComputeEmployeeCount();
  void ComputeBandPremium();
  void ShowResults();
  void ShowReduction();
  void ShowIncrease();
  void AskForPrint();
  void PrintReport();
  void PrintReduction();
  void PrintIncrease();

  // The program-wide values, every one zero (or empty) at the start of the run.
  Single GrossFees = 0;
  Single Principals = 0;
  Single FullTimeEmployees = 0;
  Single PartTimeEmployees = 0;
  Single WaitValue = 0;
  std::string PrintAnswer;
  std::array<Single, kBands + 1> BandWidths{};
  std::array<Single, kBands + 1> BandRates{};
  Single PartTimeShare = 0;
  Single EmployeeCount = 0;
  Single LowRatioLimit = 0;
  Single HighRatioLimit = 0;
  Single BandIndex = 0;
  Single BandTop = 0;
  Single BandCounter = 0;
  Single BandProduct = 0;
  Single FullBandsTotal = 0;
  Single PartialAmount = 0;
  Single PartialPremium = 0;
  Single Premium = 0;
  Single PremiumPerPrincipal = 0;

 private:
  // The reduction and the increase differ only in their texts and the sign of the amount.
  struct RatioBlock {
    std::string_view heading;
    std::string_view ratio;
    bool increase;
  };
  // Where a ratio block's lines go, the screen or the printer, each with its own places.
  class RatioBlockOutput {
   public:
    virtual void Heading(std::string_view text) = 0;  // the heading and its line end
    virtual void RatioText(std::string_view text) = 0;
    virtual void Amount(Extended amount) = 0;    // the amount after the ratio text, the line end
    virtual void Becomes(Extended premium) = 0;  // the new premium's line

   protected:
    ~RatioBlockOutput() = default;
  };
  Single Width(Extended index);
  Single Rate(Extended index);
  // `target` = value rounded to single, then the end of that statement at `location`.
  void Assign(Single& target, Extended value, int location);
  // A figure typed at `prompt`; `figure` names it for the words on one read in part.
  Single InputFigure(std::string_view prompt, std::string_view figure, int location);
  void WriteLines(std::initializer_list<std::string_view> lines);
  // The steps of a ratio block, the same on the screen and the printer: the heading, the ratio
  // and the amount, the premium adjusted (the statement ending at `adjustment`), the new one.
  void RatioBlockSteps(const RatioBlock& block, RatioBlockOutput& out, int adjustment);
  void ShowRatioBlock(const RatioBlock& block, int location);
  void PrintRatioBlock(const RatioBlock& block, const location::ReportBlock& points);
  Extended AdjustmentAmount();

  Program& program_;
  TextScreen& screen_;
  AdvertAddress advert_address_;
  RunWords* words_;
};

}  // namespace indemnity
