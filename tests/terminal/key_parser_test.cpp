// SPDX-License-Identifier: MIT
#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace indemnity {
namespace {

constexpr Key kEscape{27, 1};
Key Code(std::uint8_t code) { return Key{code, 0}; }
Key Scan(std::uint8_t scan) { return Key{0, scan}; }

// Bytes fed in one go; `pause` runs the escape delay at the end.
std::vector<Key> Parse(const std::string& bytes, bool pause = false, KeyParser* with = nullptr) {
  KeyParser own;
  KeyParser& parser = with ? *with : own;
  std::vector<Key> keys;
  for (const char b : bytes) parser.Feed(static_cast<std::uint8_t>(b), keys);
  if (pause) parser.Timeout(keys);
  return keys;
}

struct SequenceCase {
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyParser, TurnsTerminalBytesIntoPcKeys) {
  const SequenceCase cases[] = {
      {"a1 ~", {Code('a'), Code('1'), Code(' '), Code('~')}},
      {"\r", {Code(13)}},
      {"\x7f", {Key{8, 14}}},
      {"\x08", {Key{8, 14}}},
      {"\x03\x0c\t\n\x1c", {Code(3), Code(12), Code(9), Code(10), Code(28)}},
      {std::string("\0", 1), {Key{0, 3}}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {Scan(72), Scan(80), Scan(77), Scan(75)}},
      {"\x1bOA\x1bOD\x1bOH\x1bOF", {Scan(72), Scan(75), Scan(71), Scan(79)}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {Scan(71), Scan(79), Scan(71), Scan(79), Scan(71), Scan(79)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Scan(82), Scan(83), Scan(73), Scan(81)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {Scan(59), Scan(60), Scan(61), Scan(62)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {Scan(59), Scan(63), Scan(64), Scan(68)}},
      {"\x1b[[A\x1b[[E", {Scan(59), Scan(63)}},
      {"\x1b[1;5D\x1b[3;2~", {Scan(75), Scan(83)}},
      {"\x1bOM", {Code(13)}},
      {"\xc2\xa3\xc3\xa9", {Code(0x9C), Code(0x82)}},
      {"\xe2\x96\x91\xe2\x82\xac", {Code(0xB0)}},  // the euro sign is not in the code page
      {"\x9c"
       "a",
       {Code('a')}},  // a stray byte that is not UTF-8
      {"\xc3"
       "a",
       {Code('a')}},                                                 // a character cut short
      {"\x1b[99~x\x1b[?1;2c\x1b[<0;3;4My", {Code('x'), Code('y')}},  // unknown: dropped whole
      {"\x1b[12;40R", {}},                                           // a late cursor report
      {"\x1b[99999999999999999999~z", {Code('z')}},                  // a number too long for a key
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.bytes;
}

TEST(KeyParser, LoneEscapeWaitsForTheDelay) {
  KeyParser parser;
  EXPECT_TRUE(Parse("\x1b", false, &parser).empty());
  EXPECT_TRUE(parser.Pending());
  std::vector<Key> keys;
  parser.Timeout(keys);
  EXPECT_EQ(keys, std::vector<Key>{kEscape});
  EXPECT_FALSE(parser.Pending());
}

TEST(KeyParser, EscapeFollowedAtOnceByOtherKeys) {
  EXPECT_EQ(Parse("\x1b\x1b[D"), (std::vector<Key>{kEscape, Scan(75)}));
  EXPECT_EQ(Parse("\x1b\r"), (std::vector<Key>{kEscape, Code(13)}));
  EXPECT_EQ(Parse("\x1b\x7f"), (std::vector<Key>{kEscape, Key{8, 14}}));
  EXPECT_EQ(Parse(std::string("\x1b\0", 2)), (std::vector<Key>{kEscape, Key{0, 3}}));
}

// ESC and a character in one burst is Alt with it: one key without a character (code 0, the
// PC's key code where it has one), and nothing of the line is erased.
TEST(KeyParser, AltWithACharacterIsOneKeyOfCodeZero) {
  const SequenceCase cases[] = {
      {"\x1b"
       "a",
       {Scan(0x1E)}},
      {"\x1b"
       "A\x1bq\x1bm\x1bZ",
       {Scan(0x1E), Scan(0x10), Scan(0x32), Scan(0x2C)}},
      {"\x1b"
       "1\x1b"
       "9\x1b"
       "0\x1b-\x1b=",
       {Scan(0x78), Scan(0x80), Scan(0x81), Scan(0x82), Scan(0x83)}},
      {"\x1b.\x1b \x1b~", {Scan(0), Scan(0), Scan(0)}},
      {"x\x1b"
       "ay",
       {Code('x'), Scan(0x1E), Code('y')}},
      {"\x1b"
       "12",
       {Scan(0x78), Code('2')}},
      {"\x1b\xc2\xa3", {Scan(0)}},      // Alt with the pound sign: one key too
      {"\x1b\xe2\x82\xac", {kEscape}},  // a character the code page lacks: Escape alone
      {"\x1b\xff", {kEscape}},          // no character at all
      {"\x1b\xc3"
       "a",
       {kEscape, Code('a')}},  // a character cut short
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes, true), c.keys) << c.bytes;
  // ESC and the byte that begins a sequence, and nothing more: Alt with that character.
  EXPECT_EQ(Parse("\x1b[", true), std::vector<Key>{Scan(0)});
  EXPECT_EQ(Parse("\x1bO", true), std::vector<Key>{Scan(0x18)});
  EXPECT_EQ(Parse("\x1bP", true), std::vector<Key>{Scan(0x19)});
  // A UTF-8 character after ESC that the escape delay cuts short: the Escape key.
  EXPECT_EQ(Parse("\x1b\xc2", true), std::vector<Key>{kEscape});
  // Escape, then a character after the escape delay: the two keys.
  KeyParser parser;
  EXPECT_EQ(Parse("\x1b", true, &parser), std::vector<Key>{kEscape});
  EXPECT_EQ(Parse("a", false, &parser), std::vector<Key>{Code('a')});
}

// The keypad in its application mode: its digits and signs are the characters, its Enter is
// Enter, its keys with Num Lock off are the cursor keys (4 Left), and 5 is a key of no character.
TEST(KeyParser, TheKeypadInItsApplicationMode) {
  const SequenceCase cases[] = {
      {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
       {Code('0'), Code('1'), Code('2'), Code('3'), Code('4'), Code('5'), Code('6'), Code('7'),
        Code('8'), Code('9')}},
      {"\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOX\x1bOl",
       {Code('.'), Code('+'), Code('-'), Code('*'), Code('/'), Code('='), Code(',')}},
      {"\x1bOM", {Code(13)}},
      {"\x1bO2q\x1bO5M", {Code('1'), Code(13)}},  // modifiers make no difference
      {"\x1bOD\x1b[D", {Scan(75), Scan(75)}},     // 4 with Num Lock off: Left
      {"\x1bOE\x1b[E\x1b[G", {Scan(76), Scan(76), Scan(76)}},
      {"\x1bOH\x1bOF\x1b[2~\x1b[3~", {Scan(71), Scan(79), Scan(82), Scan(83)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.bytes;
}

// The 8-bit forms of CSI, SS3, DCS, SOS, OSC, PM and APC, as one byte or as the UTF-8 of their
// code points, are read as their 7-bit forms: keys where those are keys, dropped whole where not.
TEST(KeyParser, EightBitSequencesAndStringsAreReadAsTheir7BitForms) {
  const SequenceCase cases[] = {
      {"1\x9b"
       "31mX",
       {Code('1'), Code('X')}},
      {"1\xc2\x9b"
       "31mX",
       {Code('1'), Code('X')}},
      {"\x9b"
       "A\xc2\x9b"
       "D\x9b"
       "3~",
       {Scan(72), Scan(75), Scan(83)}},
      {"\x8fM\xc2\x8fq", {Code(13), Code('1')}},
      {"\x9d"
       "0;title\x07z",
       {Code('z')}},
      {"\xc2\x9d"
       "0;t\xc2\x9cz",
       {Code('z')}},
      {"\x9d"
       "0;t\x9cz",
       {Code('z')}},
      {"\x90"
       "1$r0m\x1b\\z",
       {Code('z')}},
      {"\x9e"
       "p\x07\x9f"
       "a\x07\x98s\x07z",
       {Code('z')}},
      {"\xc2\x9d"
       "0;\xc4\x9c\x07z",
       {Code('z')}},  // a UTF-8 character with byte 9C in it does not end the string
      {"\x1b\x9b"
       "A",
       {kEscape, Scan(72)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes, true), c.keys) << c.bytes;
  // An 8-bit introducer cut short by the escape delay is dropped: it is no typed key.
  KeyParser parser;
  EXPECT_TRUE(Parse("\xc2\x9b", true, &parser).empty());
  EXPECT_EQ(Parse("q", false, &parser), std::vector<Key>{Code('q')});
}

// A mouse report (ESC [ M and three bytes, which may be anything) never reaches the line.
TEST(KeyParser, AStrayMouseReportIsDroppedWhole) {
  const SequenceCase cases[] = {
      {"a\x1b[M !!b", {Code('a'), Code('b')}},
      {"\x1b[M\xff\xff\xffz", {Code('z')}},
      {"\x1b[M\x1b[Az", {Code('z')}},  // whatever the three bytes are
      {"\x9bM#12x", {Code('x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.bytes;
  KeyParser parser;
  EXPECT_TRUE(Parse("\x1b[M !", true, &parser).empty());
  EXPECT_EQ(Parse("q", false, &parser), std::vector<Key>{Code('q')});
}

TEST(KeyParser, SequenceSplitAcrossReads) {
  KeyParser parser;
  EXPECT_TRUE(Parse("\x1b[", false, &parser).empty());
  EXPECT_TRUE(Parse("1", false, &parser).empty());
  EXPECT_EQ(Parse("5~", false, &parser), std::vector<Key>{Scan(63)});
  EXPECT_TRUE(Parse("\xe2\x96", false, &parser).empty());
  EXPECT_EQ(Parse("\x91", false, &parser), std::vector<Key>{Code(0xB0)});
}

TEST(KeyParser, CursorReportIsRecordedNotTyped) {
  KeyParser parser;
  EXPECT_EQ(Parse("ab\x1b[7;33Rc", false, &parser),
            (std::vector<Key>{Code('a'), Code('b'), Code('c')}));
  const auto report = parser.TakeCursorReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->row, 7);
  EXPECT_EQ(report->column, 33);
  EXPECT_FALSE(parser.TakeCursorReport().has_value());
}

// Strings a terminal sends (colour answers, title reports, DCS replies) never reach the line.
TEST(KeyParser, OscDcsApcAndPmStringsAreDroppedWhole) {
  const SequenceCase cases[] = {
      {"a\x1b]11;rgb:0000/0000/0000\x07z", {Code('a'), Code('z')}},
      {"a\x1b]0;title\x1b\\z", {Code('a'), Code('z')}},
      {"\x1bP1$r0m\x1b\\x", {Code('x')}},
      {"\x1b_Gi=1;OK\x1b\\x", {Code('x')}},
      {"\x1b^private\x07x", {Code('x')}},
      {"\x1b]52;c;\xc2\xa3[A~\x07x", {Code('x')}},   // bytes of every kind inside
      {"\x1b]0;cut\x18x", {Code('x')}},              // CAN abandons the string
      {"\x1b]0;cut\x1b[Ax", {Scan(72), Code('x')}},  // ESC not followed by \ begins anew
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.bytes;
  // Cut short: dropped at the escape delay, and what follows is typed as usual.
  KeyParser parser;
  EXPECT_TRUE(Parse("\x1b]11;rgb:00", true, &parser).empty());
  EXPECT_EQ(Parse("q", false, &parser), std::vector<Key>{Code('q')});
  // ESC ] and nothing more: Alt with "]", as after "[".
  EXPECT_EQ(Parse("\x1b]", true), std::vector<Key>{Scan(0)});
}

TEST(KeyParser, OverlongSequenceIsDroppedWhole) {
  EXPECT_EQ(Parse("\x1b[" + std::string(40, '1') + "~z"), std::vector<Key>{Code('z')});
}

}  // namespace
}  // namespace indemnity
