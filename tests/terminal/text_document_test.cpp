// SPDX-License-Identifier: MIT
#include "terminal/text_document.h"

#include <gtest/gtest.h>

#include <string>

namespace indemnity {
namespace {

// Passes port bytes one by one through a TextDocument and checks what it lets out and what it
// still holds. Line ends after a form feed wait for the next byte: in "a", form feed, two line
// ends, "b", they go out before the "b"; at the end of the input they stay in Held.
struct DocumentCase {
  const char* what;
  std::string port_bytes;
  std::string document;  // what goes to the print service
  std::string held;      // line ends still held back at the end
};

// Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.what; }

class TextDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(TextDocumentTest, SendsGlyphsAndKeepsLineAndPageControls) {
  const DocumentCase& c = GetParam();
  TextDocument document;
  std::string sent;
  // The cast keeps bytes from 80 up from turning negative where char is signed.
  for (const char byte : c.port_bytes) sent += document.Take(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(sent, c.document);
  EXPECT_EQ(document.Held(), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Cups, TextDocumentTest,
    ::testing::Values(
        DocumentCase{"PoundSign", "= \x9c  4950.00\r\n", "= \xc2\xa3  4950.00\r\n", ""},
        DocumentCase{"LineEndsAfterTheLastFormFeedAreHeld", "note\r\n\x0c\r\n", "note\r\n\x0c",
                     "\r\n"},
        DocumentCase{"HeldLineEndsGoOutBeforeWhatFollows", "a\x0c\r\n\r\nb", "a\x0c\r\n\r\nb", ""},
        DocumentCase{"FormFeedsInARow", "\x0c\x0c\r\n", "\x0c\x0c", "\r\n"},
        DocumentCase{"OtherControlsAreGlyphs", std::string("\x01\x1b\x09\x00\x7f", 5),
                     "\xe2\x98\xba\xe2\x86\x90\xe2\x97\x8b \xe2\x8c\x82", ""},
        DocumentCase{"HighHalf", "\x80\xe1\xff", "\xc3\x87\xc3\x9f\xc2\xa0", ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace indemnity
