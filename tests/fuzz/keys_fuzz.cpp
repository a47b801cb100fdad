// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the key parser; a 0xFF byte stands for the escape delay.
#include <cstdint>
#include <vector>

#include "platform/key_parser.h"
#include "require.h"

using namespace indemnity;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::KeyParser parser;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      parser.Timeout(keys);
      Require(!parser.Pending());
    } else {
      parser.Feed(data[i], keys);
    }
  }
  parser.Timeout(keys);
  Require(!parser.Pending());
  for (const Key& key : keys) {
    // A key has a character or a key code, never a character with a stray key code.
    Require(key.code == 0 || key.scan == 0 || (key.code == 8 && key.scan == 14) ||
            (key.code == 27 && key.scan == 1));
    Require(key.code != 0x1B || key.scan == 1);  // ESC is only ever the Escape key
  }
  Require(keys.size() <= size + 1);
  return 0;
}
