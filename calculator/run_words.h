// SPDX-License-Identifier: MIT
// What a run has to say in words beside its screens: each figure read from only part of its
// typed line, and the figures a run-time error's words need.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/single.h"

namespace indemnity {

struct RunWords {
  // One sentence per figure read in part, in the order typed, without the program's name.
  std::vector<std::string> figures_read_in_part;
  // Told each of those sentences as soon as its figure is read (a page shows it at once).
  std::function<void(const std::string&)> on_figure_read_in_part;
  // The gross fees divided by the principals, once the band walk has them.
  Single fees_per_principal = 0;
};

// The sentence for a figure typed as `typed` (code page 437) and read as `value`, when the line
// holds more than the number read: a comma, a currency sign, a blank or letters after its
// digits, or no number at all; empty for a line of just a number, with blanks around it or not,
// and for a blank line. `figure` names it with its verb: "the gross fees were".
std::string FigureReadInPart(std::string_view figure, std::string_view typed, Single value);

// `typed` (code page 437) in UTF-8 between double quotes, with control codes, the quote and the
// backslash written as escapes (\x1b, \", \\), so that it shows as typed on any terminal.
std::string QuotedTyped(std::string_view typed);

// A value as the screen shows it, without the blanks around it.
std::string ShownValue(Single value);

}  // namespace indemnity
