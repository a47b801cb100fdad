// SPDX-License-Identifier: MIT
#include "platform/locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>

namespace indemnity::platform {
namespace {

// Sets LC_CTYPE to C for the whole process, then expects a default-built LocaleCharset to report
// UTF-8.
TEST(LocaleCharset, TheCLocaleKeepsUtf8) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_TRUE(LocaleCharset().Utf8());
}

}  // namespace
}  // namespace indemnity::platform
