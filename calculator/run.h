// SPDX-License-Identifier: MIT
// One whole run of the calculator, as each platform's program starts it.
#pragma once

#include <array>
#include <string_view>

#include "calculator/calculator.h"
#include "calculator/run_words.h"
#include "frame/program.h"

namespace indemnity {

// The advert's address lines as the build gives them (UTF-8), in code page 437.
AdvertAddress AdvertAddressFromUtf8(const std::array<std::string_view, 5>& lines);

// Start-up, the main sequence and the end, on `devices`. `ending`, when given, receives how the
// run ended, and `words` what the run has to say in words.
void RunCalculator(const Devices& devices, const AdvertAddress& address,
                   RunEnding* ending = nullptr, RunWords* words = nullptr);

}  // namespace indemnity
