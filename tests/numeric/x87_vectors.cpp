// SPDX-License-Identifier: MIT
#include "numeric/x87_vectors.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "numeric/operations.h"

namespace indemnity::differential {
namespace {

// Succeeds only when the number takes up the entire text: "12x", an empty word and a value out of
// range for T all give nullopt. A minus sign is accepted only when T is signed.
template <typename T>
std::optional<T> Whole(std::string_view text, int base) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "3fff:8000000000000000", as written by Show.
std::optional<Extended> Number(std::string_view text) {
  // Four digits, a colon and sixteen digits make 21; checking the size first also keeps the read
  // of text[4] in bounds.
  if (text.size() != 21 || text[4] != ':') return std::nullopt;
  const auto sign_exponent = Whole<std::uint16_t>(text.substr(0, 4), 16);
  const auto significand = Whole<std::uint64_t>(text.substr(5), 16);
  if (!sign_exponent || !significand) return std::nullopt;
  return Extended::FromBits(*sign_exponent, *significand);
}

// The next word of a line, taken off its front.
std::string_view Word(std::string_view& line) {
  const std::size_t end = line.find(' ');
  const std::string_view word = line.substr(0, end);
  // Without a space the word is the whole rest and the line becomes empty. The case needs its own
  // branch because npos + 1 wraps to 0 and would remove nothing.
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  return word;
}

// The operation at the front of a line, as written by Describe; what is left is its outcome.
std::optional<Operation> Read(std::string_view& line) {
  const std::optional<Kind> kind = KindNamed(Word(line));
  if (!kind) return std::nullopt;
  Operation o{*kind, {}, {}};
  const auto number = [&](Extended& x) {
    const std::optional<Extended> read = Number(Word(line));
    if (read) x = *read;
    return read.has_value();
  };
  // The type parsed follows the target: a signed 64-bit value for integer, an unsigned one for
  // bits.
  const auto whole = [&](auto& x, int base) {
    const auto read = Whole<std::remove_reference_t<decltype(x)>>(Word(line), base);
    if (read) x = *read;
    return read.has_value();
  };
  bool read = false;
  switch (OperandsOf(o.kind)) {
    case Takes::kTwoNumbers:
      // && runs left to right, so a takes its word off the line before b does.
      read = number(o.a) && number(o.b);
      break;
    case Takes::kNumber:
      read = number(o.a);
      break;
    case Takes::kNumberAndShift:
      read = number(o.a) && whole(o.integer, 10);
      break;
    case Takes::kInteger:
      read = whole(o.integer, 10);
      break;
    case Takes::kSingleBits:
    case Takes::kDoubleBits:
      read = whole(o.bits, 16);
      break;
  }
  if (!read) return std::nullopt;
  return o;
}

}  // namespace

VectorResults CheckX87Vectors() {
  VectorResults results;
  for (std::size_t i = 0; i < kX87VectorLines; ++i) {
    std::string_view line = kX87Vectors[i];
    if (line.empty() || line[0] == '#') continue;
    // Copied before Read, which shortens line, so that messages can quote the vector in full.
    const std::string text(line);
    const std::optional<Operation> operation = Read(line);
    if (!operation) {
      // Reported as a difference but not counted in checked, so a damaged line cannot pass
      // unnoticed.
      results.differences.push_back("unreadable: " + text);
      continue;
    }
    ++results.checked;
    const std::string ours = Describe(operation->kind, Ours(*operation));
    // After Read, line holds only the recorded outcome, such as "4000:c000000000000000 -". The
    // comparison is of text, so the sign of a zero, NaN bits and the fault letters must all match,
    // as must spacing and letter case.
    if (ours != line) results.differences.push_back(text + " (ours: " + ours + ")");
  }
  return results;
}

}  // namespace indemnity::differential
