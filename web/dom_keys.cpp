// SPDX-License-Identifier: MIT
#include "web/dom_keys.h"

#include <array>
#include <utility>

#include "screen/code_page.h"

namespace indemnity::web {
namespace {

constexpr Key Scan(std::uint8_t scan) { return Key{0, scan}; }

// The keys without a character, by their names in keyboard events.
constexpr std::array<std::pair<std::string_view, Key>, 25> kNamedKeys = {{
    {"Enter", kEnterKey},
    {"Backspace", kBackspaceKey},
    {"Escape", kEscapeKey},
    {"ArrowUp", Scan(scan::kUp)},
    {"ArrowDown", Scan(scan::kDown)},
    {"ArrowLeft", Scan(scan::kLeft)},
    {"ArrowRight", Scan(scan::kRight)},
    {"Home", Scan(scan::kHome)},
    {"End", Scan(scan::kEnd)},
    {"PageUp", Scan(scan::kPageUp)},
    {"PageDown", Scan(scan::kPageDown)},
    {"Insert", Scan(scan::kInsert)},
    {"Delete", Scan(scan::kDelete)},
    {"F1", Scan(scan::kF1)},
    {"F2", Scan(scan::kF1 + 1)},
    {"F3", Scan(scan::kF1 + 2)},
    {"F4", Scan(scan::kF1 + 3)},
    {"F5", Scan(scan::kF1 + 4)},
    {"F6", Scan(scan::kF1 + 5)},
    {"F7", Scan(scan::kF1 + 6)},
    {"F8", Scan(scan::kF1 + 7)},
    {"F9", Scan(scan::kF1 + 8)},
    {"F10", Scan(scan::kF1 + 9)},
    {"F11", Scan(scan::kF11)},
    {"F12", Scan(scan::kF12)},
}};

// The one code point of `text` in UTF-8, if it holds exactly one.
std::optional<char32_t> SingleCodePoint(std::string_view text) {
  Utf8Decoder decoder;
  std::optional<char32_t> single;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = decoder.Feed(static_cast<std::uint8_t>(text[i]));
    if (c ? i + 1 != text.size() : !decoder.Pending()) return std::nullopt;
    single = c;
  }
  return single;
}

// Ctrl with a character: the control codes a PC keyboard (and a terminal) gives.
std::optional<Key> ControlKey(char32_t c) {
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c == 'H') return kBackspaceKey;
  if (c == '[') return kEscapeKey;
  if (c == '@' || c == ' ') return Key{0, scan::kAt};
  if ((c >= 'A' && c <= 'Z') || c == ']' || c == '^' || c == '_')
    return Key{static_cast<std::uint8_t>(c & 0x1F), 0};
  return std::nullopt;  // Ctrl-\ is the Break key and never reaches here
}

}  // namespace

std::optional<Key> KeyFromDom(std::string_view key, DomModifiers modifiers) {
  if (const auto c = SingleCodePoint(key)) {
    if (!modifiers.alt_graph) {
      if (modifiers.ctrl && !modifiers.alt) return ControlKey(*c);
      if (modifiers.alt || modifiers.ctrl) return std::nullopt;
    }
    if (*c < 32 || *c == 127) return std::nullopt;
    if (const auto code = CodeOf(*c)) return Key{*code, 0};
    return std::nullopt;
  }
  if (key == "Tab") return modifiers.shift ? Scan(scan::kTab) : Key{9, 0};
  for (const auto& [name, named] : kNamedKeys)
    if (name == key) return named;
  return std::nullopt;
}

}  // namespace indemnity::web
