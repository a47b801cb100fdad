// SPDX-License-Identifier: MIT
#include "numeric/format_free.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "numeric/power_of_ten.h"

namespace indemnity {

namespace {

// log10(2) rounded to 64 bits: 0.30102999566398119521...
constexpr Extended kLog10Two = Extended::FromBits(0x3FFD, 0x9A209A84FBCFF799u);

// A whole number of small magnitude as an int.
int ToInt(Extended whole) {
  // The unsigned conversion takes no negative value, so the sign is put back afterwards.
  const auto magnitude = static_cast<int>(TruncateToUnsigned(whole.Abs()));
  return whole.SignBit() ? -magnitude : magnitude;
}

}  // namespace

std::optional<DecimalForm> ToDecimal(Extended value) {
  if (!value.IsFinite()) return std::nullopt;
  DecimalForm form;
  const Extended magnitude = value.Abs();
  if (magnitude.IsBelowNormalRange()) {  // zero of either sign, and the denormals
    form.digits = "0";
    return form;
  }
  // Set only past the zero case, so negative zero and negative denormals print without a minus.
  form.negative = value.SignBit();

  const int e = magnitude.Exponent();
  const Extended f = magnitude.Fraction();  // 1 <= f < 2
  // An estimate that ignores f: magnitude / 10^E lies between about 0.31 and 6.4, so it may need
  // one correction below.
  const int E = ToInt(RoundToInteger(Multiply(e, kLog10Two).value));

  // Here magnitude is below 2^52, so its digits are exact and number at most 16.
  if (E >= 0 && E <= 15 && magnitude.IsInteger()) {
    form.digits = std::to_string(TruncateToUnsigned(magnitude));
    return form;
  }

  int k = E - 15;
  const BinaryScale scale = TenToTheScale(-k);                 // 10^-k = g x 2^h, 1 <= g < 2
  const Extended product = Multiply(f, scale.g).value;         // one rounding to 64 bits
  // The exponents are added before scaling because 10^-k alone can leave the extended range: near
  // 2^-16382 it is 10^4946.
  Extended s = ScaleByPowerOfTwo(product, e + scale.h).value;  // exact
  if (s > PowerOfTenTable[16]) {
    s = Divide(s, 10).value;
    ++k;
  } else if (s < PowerOfTenTable[15]) {
    // For 0.5, E is 0 and s is 5 x 10^14; this step makes it 5 x 10^15 with k = -16, which prints
    // as " .5 ".
    s = Multiply(s, 10).value;
    --k;
  }
  form.digits = std::to_string(TruncateToUnsigned(RoundToInteger(s)));
  form.exponent = k;
  return form;
}

namespace {

std::string ExponentForm(const std::string& digits, int exponent) {
  std::string body(1, digits[0]);
  if (digits.size() > 1) body += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return body + tail;
}

// Removes the zeros that end the digits after a point, and the point if nothing is left.
void TrimFraction(std::string& text) {
  // Without a point the final zeros are part of a whole number and must stay.
  const auto point = text.find('.');
  if (point == std::string::npos) return;
  auto end = text.find('E', point);
  if (end == std::string::npos) end = text.size() - 1;  // the trailing blank
  auto last = end;
  while (last > point + 1 && text[last - 1] == '0') --last;
  if (last == point + 1) last = point;
  text.erase(last, end - last);
}

}  // namespace

std::optional<std::string> FormatFree(Extended value) {
  const auto form = ToDecimal(value);
  if (!form) return std::nullopt;
  return FormatFree(*form);
}

std::string FormatFree(const DecimalForm& form) {
  const std::string& d = form.digits;
  const int n = static_cast<int>(d.size());
  const int k = form.exponent;

  std::string body;
  if (k == 0) {
    body = d;
  } else if (k > 0) {
    // Sign position, digits and added zeros may fill 17 places: 3 x 10^16 arrives as 16 digits
    // with k = 1, needs 18, and becomes " 3E+016 ".
    body = (1 + n + k <= 17) ? d + std::string(static_cast<std::size_t>(k), '0')
                             : ExponentForm(d, n - 1 + k);
  } else {
    const int m = -k;
    if (m > 16) {
      // Zeros ending the digits count towards m: 0.05 arrives as 5000000000000000 with k = -17,
      // giving exponent -(17 - 16 + 1) and " 5E-002 ".
      body = ExponentForm(d, -(m - n + 1));
    } else if (n <= m) {
      body = "." + std::string(static_cast<std::size_t>(m - n), '0') + d;
    } else {
      body = d.substr(0, static_cast<std::size_t>(n - m)) + "." +
             d.substr(static_cast<std::size_t>(n - m));
    }
  }
  std::string text = (form.negative ? "-" : " ") + body + " ";
  TrimFraction(text);
  return text;
}

}  // namespace indemnity
