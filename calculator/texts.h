// SPDX-License-Identifier: MIT
// The texts the results screen shows and the report prints (code page 437: 9Ch is the pound).
#pragma once

#include <string_view>

#include "screen/control_codes.h"

namespace indemnity::text {

// Keeps the wording of the results in one place, so that the screen and the printed report show
// the same lines and their code adds only positions, numbers and amounts.
constexpr std::string_view kPerPrincipal = "Basic premium per Principal = \x9c";
constexpr std::string_view kTimes = "Times ";
// A hex escape takes in every hex digit after it, so the pound sign stays last in its literal; the
// amount is written straight after it.
constexpr std::string_view kPrincipalsEquals = "  Principals =       \x9c";
constexpr std::string_view kReductionHeading = "Reduction of ten percent for";
constexpr std::string_view kReductionRatio = "employee ratio of less than 2:1 - \x9c";
constexpr std::string_view kIncreaseHeading = "Increase of ten percent for";
constexpr std::string_view kIncreaseRatio = "employee ratio of more than 5:1 - \x9c";
constexpr std::string_view kBecomes = "Basic premium therefore becomes - \x9c";
constexpr std::string_view kClosingNote[3] = {
    "This shows you the basic premium. It does not take account of such",
    "things as claims experience loading which will be calculated from",
    "information which you probably do not have."};
constexpr std::string_view kPrintQuestion = "Do you want a print ? (Y/N) ";
// The view below needs a character with a lasting address to point at, so the code is a named
// constant; the explicit length of 1 is needed because no null follows it.
constexpr char kFormFeedCode = control::kFormFeed;
constexpr std::string_view kFormFeed{&kFormFeedCode, 1};

}  // namespace indemnity::text
