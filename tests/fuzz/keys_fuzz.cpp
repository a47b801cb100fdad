// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the key parser; a 0xFF byte stands for the escape delay. The
// same bytes, with a terminal string (OSC, DCS, APC, PM or SOS) put in after the first escape
// delay, give the same keys: the string is dropped whole, whatever it holds.
#include <cstdint>
#include <vector>

#include "require.h"
#include "terminal/key_parser.h"

using namespace indemnity;
using fuzz::Require;

namespace {

std::vector<Key> Parse(const std::uint8_t* data, std::size_t size, std::size_t string_at,
                       const std::vector<std::uint8_t>& string) {
  platform::KeyParser parser;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      parser.Timeout(keys);
      Require(!parser.Pending());
      if (i == string_at) {
        const std::size_t before = keys.size();
        for (const std::uint8_t byte : string) parser.Feed(byte, keys);
        Require(keys.size() == before && !parser.Pending());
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
  // A string made of the input's bytes (none that ends or abandons one), ended by BEL or ST.
  std::size_t first_delay = 0;
  while (first_delay < size && data[first_delay] != 0xFF) ++first_delay;
  if (first_delay == size || size < 2) return 0;
  static constexpr std::uint8_t kIntroducers[] = {']', 'P', '_', '^', 'X'};
  std::vector<std::uint8_t> string{0x1B, kIntroducers[data[0] % 5]};
  for (std::size_t i = first_delay + 1; i < size; ++i)
    if (data[i] != 0x07 && data[i] != 0x1B && data[i] != 0x18 && data[i] != 0x1A && data[i] != 0xFF)
      string.push_back(data[i]);
  if (data[1] % 2 == 0) {
    string.push_back(0x07);
  } else {
    string.push_back(0x1B);
    string.push_back('\\');
  }
  Require(Parse(data, size, first_delay, string) == keys);
  return 0;
}
