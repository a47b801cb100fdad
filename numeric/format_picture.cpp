// SPDX-License-Identifier: MIT
#include "numeric/format_picture.h"

#include <optional>

#include "numeric/format_free.h"

namespace indemnity {
namespace {

constexpr std::string_view kPictureSymbols = "#.+-*$,^";
constexpr std::string_view kTextFieldSymbols = "!&\\";
constexpr int kLowestExponent = -36;
// The places after the point that the free format writes out before it takes an exponent.
constexpr int kFreeFormatPlaces = 16;

bool IsSymbol(char c) { return kPictureSymbols.find(c) != std::string_view::npos; }
bool IsTextField(char c) { return kTextFieldSymbols.find(c) != std::string_view::npos; }

struct Field {
  int width = 0;
  int integer_places = 0;
  int decimal_places = 0;
};

// The number's digits and how many of them stand before the point.
struct Digits {
  bool negative = false;
  std::string digits;
  int integer_count = 0;
};

// The digits of the value's decimal form, placed as its free format shows them: a point before
// the first digit gets zeros in between; a number that the free format shows with an exponent
// below -36 counts as zero, sign and all. (The zeros after the last digit of a large number
// are left to the rounding, which makes up every place a field needs.) Infinity and
// not-a-number have no digits at all.
Digits Place(const std::optional<DecimalForm>& form) {
  if (!form) return {};
  const int n = static_cast<int>(form->digits.size());
  const int k = form->exponent;
  if (k < -kFreeFormatPlaces && n - 1 + k < kLowestExponent) return Digits{false, "0", 1};
  Digits d{form->negative, form->digits, n + k};
  if (d.integer_count < 0) {
    d.digits.insert(0, static_cast<std::size_t>(-d.integer_count), '0');
    d.integer_count = 0;
  }
  return d;
}

// Keeps `places` decimals, rounding half up on the first digit dropped.
void RoundToPlaces(Digits& d, int places) {
  // Works on decimal text, so carries ripple through characters: 9.96 to one place keeps "99",
  // turns both into zeros and gains a leading 1, giving "100" with two integer digits.
  const auto keep = static_cast<std::size_t>(d.integer_count + places);
  if (d.digits.size() < keep) {
    d.digits.append(keep - d.digits.size(), '0');
    return;
  }
  if (d.digits.size() == keep) return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (!up) return;
  std::size_t i = keep;
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    d.digits.insert(0, 1, '1');
    ++d.integer_count;
  }
}

// A number too wide for its field: "%" and its free format, without the blank for a sign.
std::string Overflowed(const std::optional<DecimalForm>& form) {
  if (!form) return "%";
  const std::string free_text = FormatFree(*form);
  return "%" + (free_text[0] != ' ' ? free_text : free_text.substr(1));
}

std::string RenderField(const Field& field, Extended value) {
  const std::optional<DecimalForm> form = ToDecimal(value);
  Digits d = Place(form);
  RoundToPlaces(d, field.decimal_places);
  if (d.integer_count > field.integer_places) return Overflowed(form);

  const auto integers = static_cast<std::size_t>(d.integer_count);
  std::string composed;
  if (d.negative) composed += '-';
  if (integers > 0)
    composed += d.digits.substr(0, integers);
  else if (field.integer_places > 0)
    composed += '0';
  if (field.decimal_places > 0) composed += "." + d.digits.substr(integers);
  if (static_cast<int>(composed.size()) > field.width) return Overflowed(form);
  return std::string(static_cast<std::size_t>(field.width) - composed.size(), ' ') + composed;
}

}  // namespace

PictureFormatter::PictureFormatter(std::string_view picture)
    : picture_(picture), too_long_(picture.size() > 255) {}

// A point opens a field only when "#" follows, so a full stop in literal text stays text. The
// other picture symbols open one wherever they stand.
bool PictureFormatter::FieldStartsAt(std::size_t index) const {
  const char c = picture_[index];
  if (c == '.') return index + 1 < picture_.size() && picture_[index + 1] == '#';
  return IsSymbol(c);
}

// Copies literal characters from the position up to the next numeric field. Before a field a
// text-field symbol is an error (false); after one it simply ends the literals.
bool PictureFormatter::CopyLiterals(std::string& out, bool before_field) {
  while (position_ < picture_.size() && !FieldStartsAt(position_)) {
    const char c = picture_[position_];
    if (IsTextField(c)) {
      if (before_field) return false;
      return true;
    }
    // An underscore makes the next character literal, so "_#" prints "#"; as the last character of
    // the picture it prints itself.
    if (c == '_' && position_ + 1 < picture_.size()) ++position_;
    out += picture_[position_++];
  }
  return true;
}

PictureResult PictureFormatter::Next(Extended value) {
  if (too_long_) return {"", kIllegalFunctionCallError};
  PictureResult result;
  if (!CopyLiterals(result.text, true)) return {"", kTypeMismatchError};
  if (position_ >= picture_.size()) return {"", kIllegalFunctionCallError};  // no numeric field

  Field field;
  bool after_point = false;
  // The field is the unbroken run of symbols. "$#,###.##" has width 9, six integer places (the "$"
  // and the comma count) and two decimals; "+", "-" and "^" add width only.
  for (; position_ < picture_.size() && IsSymbol(picture_[position_]); ++position_) {
    const char c = picture_[position_];
    ++field.width;
    if (c == '.') {
      after_point = true;
    } else if (c == '#' || c == ',') {
      if (c == '#' && after_point)
        ++field.decimal_places;
      else if (!after_point)
        ++field.integer_places;
    } else if (c == '*' || c == '$') {
      ++field.integer_places;
    }
  }
  result.text += RenderField(field, value);
  // Stops at the next field or text-field symbol. If it is the latter, the next call meets it
  // before any field and returns the type mismatch.
  CopyLiterals(result.text, false);
  if (position_ >= picture_.size()) position_ = 0;
  return result;
}

PictureResult FormatPicture(std::string_view picture, Extended value) {
  return PictureFormatter(picture).Next(value);
}

}  // namespace indemnity
