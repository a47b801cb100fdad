// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the key parser; a 0xFF byte stands for the escape delay. The
// same bytes, with a terminal string (OSC, DCS, APC, PM or SOS) put in after the first escape
// delay, give the same keys: the string is dropped whole, whatever it holds. With Alt and a
// character (ESC and the character) put in there instead, they give the same keys and exactly
// one more, of code 0, where it was put in.
#include <cstdint>
#include <vector>

#include "require.h"
#include "screen/code_page.h"
#include "terminal/key_parser.h"

using namespace indemnity;
using fuzz::Require;

namespace {

// The keys of `data`, with `inserted` fed after the escape delay at `insert_at`; `added` is how
// many keys those bytes give there, and `added_at` where they go in the keys.
std::vector<Key> Parse(const std::uint8_t* data, std::size_t size, std::size_t insert_at,
                       const std::vector<std::uint8_t>& inserted, std::size_t added = 0,
                       std::size_t* added_at = nullptr) {
  KeyParser parser;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      parser.Timeout(keys);
      Require(!parser.Pending());
      if (i == insert_at) {
        const std::size_t before = keys.size();
        for (const std::uint8_t byte : inserted) parser.Feed(byte, keys);
        Require(keys.size() == before + added && !parser.Pending());
        for (std::size_t k = before; k < keys.size(); ++k) Require(keys[k].code == 0);
        if (added_at != nullptr) *added_at = before;
      }
    } else {
      parser.Feed(data[i], keys);
    }
  }
  parser.Timeout(keys);
  Require(!parser.Pending());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Key> keys = Parse(data, size, size, {});
  for (const Key& key : keys) {
    // A key has a character or a key code, never a character with a stray key code.
    Require(key.code == 0 || key.scan == 0 || (key.code == 8 && key.scan == 14) ||
            (key.code == 27 && key.scan == 1));
    Require(key.code != 0x1B || key.scan == 1);  // ESC is only ever the Escape key
  }
  Require(keys.size() <= size + 1);
  // A string made of the input's bytes (none that ends or abandons one: BEL, ESC, CAN, SUB, the
  // 8-bit ST), ended by BEL or by ESC and backslash.
  std::size_t first_delay = 0;
  while (first_delay < size && data[first_delay] != 0xFF) ++first_delay;
  if (first_delay == size || size < 2) return 0;
  static constexpr std::uint8_t kIntroducers[] = {']', 'P', '_', '^', 'X'};
  std::vector<std::uint8_t> string{0x1B, kIntroducers[data[0] % 5]};
  for (std::size_t i = first_delay + 1; i < size; ++i)
    if (data[i] != 0x07 && data[i] != 0x1B && data[i] != 0x18 && data[i] != 0x1A &&
        data[i] != 0x9C && data[i] != 0xFF)
      string.push_back(data[i]);
  if (data[1] % 2 == 0) {
    string.push_back(0x07);
  } else {
    string.push_back(0x1B);
    string.push_back('\\');
  }
  Require(Parse(data, size, first_delay, string) == keys);

  // Alt with a character made of the input's bytes: a Latin-1 letter or sign of the code page
  // (two bytes of UTF-8), or a printable ASCII character that begins no sequence.
  std::vector<std::uint8_t> alt{0x1B};
  const std::uint8_t pick = data[1];
  const char32_t latin = 0xC0 | (pick & 0x3F);
  if ((pick & 0x80) != 0 && CodeOf(latin).has_value()) {
    alt.push_back(0xC3);
    alt.push_back(static_cast<std::uint8_t>(0x80 | (latin & 0x3F)));
  } else {
    std::uint8_t c = static_cast<std::uint8_t>(0x20 + pick % 0x5F);
    if (c == '[' || c == 'O' || c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') c = 'a';
    alt.push_back(c);
  }
  std::size_t added_at = 0;
  std::vector<Key> with_alt = Parse(data, size, first_delay, alt, 1, &added_at);
  Require(with_alt.size() == keys.size() + 1);
  with_alt.erase(with_alt.begin() + static_cast<std::ptrdiff_t>(added_at));
  Require(with_alt == keys);
  return 0;
}
