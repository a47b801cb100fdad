// SPDX-License-Identifier: MIT
// The real program printing example 1 through a print service of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "calculator/expected_screens.h"
#include "calculator/locations.h"
#include "cups_server.h"
#include "e2e/print_run.h"
#include "files.h"
#include "report_bytes.h"

namespace indemnity::e2e {
namespace {

using testing::CupsQueue;
using testing::CupsServer;

std::string Hex(const std::string& bytes) {
  std::string hex;
  char two[4];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
    hex += two;
  }
  if (!hex.empty()) hex.pop_back();
  return hex;
}

class CupsPrintingTest : public PrintRun {
 protected:
  void SetUp() override {
    if (const std::string missing = CupsServer::Missing(); !missing.empty())
      GTEST_SKIP() << missing;
  }
  void Serve(const std::vector<CupsQueue>& queues) {
    server = std::make_unique<CupsServer>(queues);
    ASSERT_TRUE(server->Running()) << server->ErrorLog();
  }
  // CUPS's own settings for the program: the server, the default destination, no lpoptions.
  std::string Environment(const std::string& destination) {
    return "CUPS_SERVER=" + Quote(server->Socket().string()) + " HOME=" + Quote(dir.string()) +
           " LPDEST=" + destination + " ";
  }
  std::unique_ptr<CupsServer> server;
};

TEST_F(CupsPrintingTest, ExampleOneReachesTheQueueAsText) {
  struct Case {
    const char* program;
    const char* destination;  // the default destination, which a named queue overrides
  };
  for (const Case& c :
       {Case{INDEMNITY_CUPS, "indemnity-text"}, Case{INDEMNITY_CUPSQ, "indemnity-elsewhere"}}) {
    SCOPED_TRACE(c.program);
    Serve({{"indemnity-text", testing::TextPpd()}});
    Start(c.program, Environment(c.destination));
    AnswerYes();
    ExpectEnded();
    ASSERT_TRUE(server->WaitUntilIdle());
    const std::string document = testing::Slurp(server->Output("indemnity-text"));
    EXPECT_EQ(document, testing::ExampleOneDocument());
    const std::string first = document.substr(0, document.find('\n') + 1);
    std::printf("the line with the pound sign: %s\n", Hex(first).c_str());
    std::filesystem::remove(dir / "after");
    server.reset();
  }
}

TEST_F(CupsPrintingTest, APrinterOutOfPaperIsError27) {
  Serve({{"indemnity-text", testing::TextPpd(), true, "media-empty-error"}});
  Start(INDEMNITY_CUPSQ, Environment("indemnity-text"));
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(27, location::kReportPerPrincipalText));
}

TEST_F(CupsPrintingTest, NoPrintServiceIsError57) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  Start(INDEMNITY_CUPS, Environment("indemnity-missing"));
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
}

}  // namespace
}  // namespace indemnity::e2e
