/*
 * Turns an extended-precision number into text with a sign place in front and a blank behind.
 * ToDecimal first reduces the value to a string of digits and a power of ten, and FormatFree then
 * places the point or chooses the exponent form. Zeros that end a fraction are trimmed last, once
 * the layout is settled. Infinity and NaN give an empty result that the caller must test.
 */
#include "screen/format_free.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "screen/power_of_ten.h"

namespace indemnity {

std::optional<DecimalForm> ToDecimal(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  DecimalForm form;
  const long double magnitude = std::fabs(value);
  if (magnitude < LDBL_MIN) {  // zero of either sign, and what lies below the normal range
    form.digits = "0";
    return form;
  }
  // The sign is read only after the zero return above, so negative zero shows no minus.
  form.negative = std::signbit(value);

  int e = 0;
  const long double f = 2 * std::frexp(magnitude, &e);  // 1 <= f < 2
  e -= 1;
  constexpr long double kLog10Two = 0.3010299956639811952137388947244930267682L;
  // The decimal exponent is estimated from the binary one alone and may miss by one. For 0.5, e is
  // -1 and E is 0, so s starts as 5 x 10^14 and the correction below makes it 5 x 10^15 with k =
  // -16.
  const long E = std::lrint(static_cast<long double>(e) * kLog10Two);

  // Whole numbers below 2^52 take this path and keep their exact digits, with no scaling or
  // rounding.
  if (E >= 0 && E <= 15 && std::floor(magnitude) == magnitude) {
    form.digits = std::to_string(static_cast<std::uint64_t>(magnitude));
    return form;
  }

  int k = static_cast<int>(E) - 15;
  const BinaryScale scale = TenToTheScale(-k);  // 10^-k = g x 2^h, 1 <= g < 2
  const long double product = f * scale.g;      // one rounding to 64 bits
  long double s = std::ldexp(product, e + scale.h);
  if (s > PowerOfTenTable[16]) {
    s /= 10;
    ++k;
  } else if (s < PowerOfTenTable[15]) {
    s *= 10;
    --k;
  }
  form.digits = std::to_string(static_cast<std::uint64_t>(std::rint(s)));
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

std::optional<std::string> FormatFree(long double value) {
  const auto form = ToDecimal(value);
  if (!form) return std::nullopt;
  const std::string& d = form->digits;
  const int n = static_cast<int>(d.size());
  const int k = form->exponent;

  std::string body;
  if (k == 0) {
    body = d;
  } else if (k > 0) {
    // The 1 counts the sign place. 10^20 has 16 digits and k = 5, which makes 22, so it is written
    // as 1E+020 after trimming.
    body = (1 + n + k <= 17) ? d + std::string(static_cast<std::size_t>(k), '0')
                             : ExponentForm(d, n - 1 + k);
  } else {
    const int m = -k;
    if (m > 16) {
      // The exponent belongs to the first digit: 16 digits with m = 17 give -2.
      body = ExponentForm(d, -(m - n + 1));
    } else if (n <= m) {
      body = "." + std::string(static_cast<std::size_t>(m - n), '0') + d;
    } else {
      body = d.substr(0, static_cast<std::size_t>(n - m)) + "." +
             d.substr(static_cast<std::size_t>(n - m));
    }
  }
  // The closing blank must be there before trimming, since TrimFraction stops one short of the
  // end.
  std::string text = (form->negative ? "-" : " ") + body + " ";
  TrimFraction(text);
  return text;
}

}  // namespace indemnity
