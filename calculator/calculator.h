// The premium calculator: one straight main sequence over program-wide values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "numeric/locations.h"

namespace indemnity {

constexpr std::string_view kAmountPicture = "######.##";
constexpr int kBands = 18;

using AdvertAddress = std::array<std::string, 5>;

class Calculator {
 public:
  Calculator(Program& program, AdvertAddress advert_address);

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
  float GrossFees = 0;
  float Principals = 0;
  float FullTimeEmployees = 0;
  float PartTimeEmployees = 0;
  float WaitValue = 0;
  std::string PrintAnswer;
  std::array<float, kBands + 1> BandWidths{};
  std::array<float, kBands + 1> BandRates{};
  float PartTimeShare = 0;
  float EmployeeCount = 0;
  float LowRatioLimit = 0;
  float HighRatioLimit = 0;
  float BandIndex = 0;
  float BandTop = 0;
  float BandCounter = 0;
  float BandProduct = 0;
  float FullBandsTotal = 0;
  float PartialAmount = 0;
  float PartialPremium = 0;
  float Premium = 0;
  float PremiumPerPrincipal = 0;

 private:
  // The reduction and the increase differ only in their texts and the sign of the amount.
  struct RatioBlock {
    std::string_view heading;
    std::string_view ratio;
    bool increase;
  };
  float Width(Extended index);
  float Rate(Extended index);
  // `target` = value rounded to single, then the end of that statement at `location`.
  void Assign(float& target, Extended value, int location);
  float InputFigure(std::string_view prompt, int location);
  void WriteLines(std::initializer_list<std::string_view> lines);
  void ShowRatioBlock(const RatioBlock& block, int location);
  void PrintRatioBlock(const RatioBlock& block, const location::ReportBlock& points);
  Extended AdjustmentAmount();

  Program& program_;
  TextScreen& screen_;
  AdvertAddress advert_address_;
};

}  // namespace indemnity
