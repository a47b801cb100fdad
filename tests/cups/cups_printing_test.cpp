// SPDX-License-Identifier: MIT
// The real program printing example 1 through a print service of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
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
    return Settings() + "LPDEST=" + destination + " ";
  }
  // The server, and the user's home and the system's configuration directory where the
  // lpoptions files lie; no LPDEST or PRINTER but those of `more` ("NAME=value ").
  std::string Settings(const std::string& more = "") {
    return "env -u LPDEST -u PRINTER CUPS_SERVER=" + Quote(server->Socket().string()) +
           " HOME=" + Quote(dir.string()) +
           " CUPS_SERVERROOT=" + Quote(server->ServerRoot().string()) + " " + more;
  }
  // The lpoptions file of the user (~/.cups/lpoptions) or of the system, as lpoptions writes
  // them: "Default Reception", "Dest Archive cpi=8 page-left=144".
  void WriteUserOptions(const std::string& text) {
    std::filesystem::create_directories(dir / ".cups");
    std::ofstream(dir / ".cups" / "lpoptions") << text;
  }
  void WriteSystemOptions(const std::string& text) {
    std::ofstream(server->ServerRoot() / "lpoptions") << text;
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
    EXPECT_EQ(testing::Slurp(dir / "stderr"), "indemnity: report sent to indemnity-text (job 1)\n");
    std::filesystem::remove(dir / "after");
    server.reset();
  }
}

CupsQueue ServerDefault(CupsQueue queue) {
  queue.server_default = true;
  return queue;
}

CupsQueue Stopped(CupsQueue queue) {
  queue.stopped = true;
  return queue;
}

// The job number in "indemnity: report sent to QUEUE (job N)\n", 0 when the line is not so.
int SentJob(const std::string& line, const std::string& named) {
  const std::string head = "indemnity: report sent to " + named + " (job ";
  if (!line.starts_with(head) || !line.ends_with(")\n")) return 0;
  const std::string number = line.substr(head.size(), line.size() - head.size() - 2);
  return number.find_first_not_of("0123456789") == std::string::npos && !number.empty()
             ? std::stoi(number)
             : 0;
}

// The destination as lp chooses it: LPDEST, PRINTER, the user's lpoptions default, the
// system's, the server's; an instance's options and a queue's own go with the job.
TEST_F(CupsPrintingTest, TheJobGoesWhereLpWouldSendIt) {
  struct Choice {
    const char* what;
    const char* program;
    const char* user_options;
    const char* system_options;
    const char* environment;
    const char* queue;                           // where the job lands
    const char* named;                           // as the sent line names it
    std::map<std::string, std::string> options;  // on the job, as the service keeps them
  };
  const Choice choices[] = {
      {"the server's default", INDEMNITY_CUPS, "", "", "", "Cellar", "Cellar", {}},
      {"the user's default",
       INDEMNITY_CUPS,
       "Default Reception\n",
       "",
       "",
       "Reception",
       "Reception",
       {}},
      {"the system's default",
       INDEMNITY_CUPS,
       "",
       "Default Archive\n",
       "",
       "Archive",
       "Archive",
       {}},
      {"the user's default over the system's",
       INDEMNITY_CUPS,
       "Default Reception\n",
       "Default Archive\n",
       "",
       "Reception",
       "Reception",
       {}},
      {"LPDEST over both",
       INDEMNITY_CUPS,
       "Default Reception\n",
       "Default Archive\n",
       "LPDEST=Office ",
       "Office",
       "Office",
       {}},
      {"PRINTER over both",
       INDEMNITY_CUPS,
       "Default Reception\n",
       "Default Archive\n",
       "PRINTER=Office ",
       "Office",
       "Office",
       {}},
      {"LPDEST over PRINTER",
       INDEMNITY_CUPS,
       "",
       "",
       "LPDEST=Archive PRINTER=Office ",
       "Archive",
       "Archive",
       {}},
      {"the user's default instance",
       INDEMNITY_CUPS,
       "Dest Reception/draft cpi=12 page-top=72\nDefault Reception/draft\n",
       "",
       "",
       "Reception",
       "Reception/draft",
       {{"cpi", "12"}, {"page-top", "72"}}},
      {"a queue's options",
       INDEMNITY_CUPS,
       "Dest Archive cpi=8 page-left=144\n",
       "Dest Archive lpi=9\n",
       "LPDEST=Archive ",
       "Archive",
       "Archive",
       {{"cpi", "8"}, {"page-left", "144"}}},
      {"the system's options for a queue",
       INDEMNITY_CUPS,
       "",
       "Dest Office lpi=9\n",
       "LPDEST=Office ",
       "Office",
       "Office",
       {{"lpi", "9"}}},
      {"an instance named in the setting",
       INDEMNITY_CUPSI,
       "Default Reception\nDest Archive/draft cpi=12\n",
       "",
       "LPDEST=Office ",
       "Archive",
       "Archive/draft",
       {{"cpi", "12"}}},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.what);
    Serve({{"Reception", testing::TextPpd()},
           {"Archive", testing::TextPpd()},
           {"Office", testing::TextPpd()},
           ServerDefault({"Cellar", testing::TextPpd()})});
    std::filesystem::remove_all(dir / ".cups");
    if (*c.user_options) WriteUserOptions(c.user_options);
    if (*c.system_options) WriteSystemOptions(c.system_options);
    Start(c.program, Settings(c.environment));
    AnswerYes();
    ExpectEnded();
    ASSERT_TRUE(server->WaitUntilIdle());
    for (const char* queue : {"Reception", "Archive", "Office", "Cellar"})
      EXPECT_EQ(testing::Slurp(server->Output(queue)),
                queue == std::string(c.queue) ? testing::ExampleOneDocument() : "")
          << queue;
    const std::string line = testing::Slurp(dir / "stderr");
    const int job = SentJob(line, c.named);
    EXPECT_GT(job, 0) << line;
    const auto attributes = server->JobAttributes(job);
    EXPECT_EQ(attributes.count("job-printer-uri") ? attributes.at("job-printer-uri") : "",
              std::string("ipp://localhost/printers/") + c.queue);
    for (const auto& [name, value] : c.options)
      EXPECT_EQ(attributes.count(name) ? attributes.at(name) : "<none>", value) << name;
    std::filesystem::remove(dir / "after");
    server.reset();
  }
}

// Each printer fault ends with the error report on the screen and one line on standard error,
// in the service's words and with the destination's name.
TEST_F(CupsPrintingTest, AFaultIsExplainedOnStandardError) {
  struct Fault {
    const char* what;
    std::vector<CupsQueue> queues;
    std::string environment;  // beside the server's socket
    int error, location;
    std::string line;
    int row = 24;  // of the error report: the line below the print question, or for a job
                   // refused at its end, the line below the whole results screen
  };
  const Fault faults[] = {
      {"out of paper",
       {{"indemnity-text", testing::TextPpd(), true, "media-empty-error"}},
       "LPDEST=indemnity-text ",
       27,
       location::kReportPerPrincipalText,
       "indemnity: cannot print to indemnity-text: the printer is out of paper\n"},
      {"no such queue",
       {{"indemnity-text", testing::TextPpd()}},
       "LPDEST=indemnity-missing ",
       57,
       location::kReportPerPrincipalText,
       "indemnity: cannot print to indemnity-missing: LPDEST environment variable names default "
       "destination that does not exist. Choose a printer with lpoptions -d NAME, or set "
       "LPDEST=NAME.\n"},
      {"no default printer",
       {{"indemnity-text", testing::TextPpd()}},
       " ",
       57,
       location::kReportPerPrincipalText,
       "indemnity: cannot print: No default destination. Choose a printer with lpoptions -d "
       "NAME, or set LPDEST=NAME.\n"},
      {"stopped and rejecting",
       {Stopped({"indemnity-text", testing::TextPpd(), false})},
       "LPDEST=indemnity-text ",
       57,
       location::kReportPerPrincipalText,
       "indemnity: cannot print to indemnity-text: Destination \"indemnity-text\" is not "
       "accepting jobs. The queue is stopped and rejects jobs (cupsenable and cupsaccept take "
       "it back into service).\n"},
      {"a document the queue cannot print",
       {{"indemnity-image", testing::ImagePpd()}},
       "LPDEST=indemnity-image ",
       57,
       location::kReportFormFeedEnd,
       "indemnity: cannot print to indemnity-image: Unsupported document-format "
       "\"text/plain\".\n",
       23},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    Serve(f.queues);
    Start(INDEMNITY_CUPS, Settings(f.environment));
    AnswerYes();
    ExpectEnded();
    EXPECT_EQ(session->Screen()[static_cast<std::size_t>(f.row - 1)].substr(0, 26),
              testing::screens::ErrorReport(f.error, f.location));
    EXPECT_EQ(testing::Slurp(dir / "stderr"), f.line);
    std::filesystem::remove(dir / "after");
    server.reset();
  }
}

// A queue's name with control characters in it, here from LPDEST, reaches standard error
// shown, not obeyed: the terminal is neither retitled nor cleared.
TEST_F(CupsPrintingTest, AHostileQueueNameIsShownNotObeyed) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  Start(INDEMNITY_CUPS, Settings("LPDEST=\"$(printf '\\033]0;PWNED\\007\\033[2J\\302\\233')\" "));
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
  EXPECT_EQ(testing::Slurp(dir / "stderr"),
            "indemnity: cannot print to ^[]0;PWNED^G^[[2J\\x9b: LPDEST environment variable "
            "names default destination that does not exist. Choose a printer with lpoptions -d "
            "NAME, or set LPDEST=NAME.\n");
}

// The user's lpoptions a link to /dev/zero, which the library would read for ever: the run ends
// at once with error 57 and the reason.
TEST_F(CupsPrintingTest, AnEndlessLpoptionsIsRefused) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  std::filesystem::create_directories(dir / ".cups");
  std::filesystem::create_symlink("/dev/zero", dir / ".cups" / "lpoptions");
  Start(INDEMNITY_CUPS, Settings());
  AnswerYes();
  const auto asked = std::chrono::steady_clock::now();
  ExpectEnded();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
  EXPECT_EQ(testing::Slurp(dir / "stderr"),
            "indemnity: cannot print: " + (dir / ".cups" / "lpoptions").string() +
                " is not a regular file, and the print service's settings are read from it; "
                "remove it, or put the settings file there\n");
}

TEST_F(CupsPrintingTest, NoPrintServiceRunningIsExplained) {
  Start(INDEMNITY_CUPS, "CUPS_SERVER=/nonexistent/cups.sock ");
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
  EXPECT_EQ(testing::Slurp(dir / "stderr"),
            "indemnity: cannot print: the print service at /nonexistent/cups.sock is not running "
            "(No such file or directory). Start it (systemctl start cups), install it if it is "
            "missing (Debian package cups), or build the program to print to a file (cmake "
            "-DPRINTER_DEVICE=lpt1.prn).\n");
}

// The library hidden from the program (an empty file of its name first on the loader's path):
// printing is a device I/O error, and the loader's reason is given.
TEST_F(CupsPrintingTest, WithoutTheLibraryPrintingIsError57) {
  const std::filesystem::path hidden = dir / "hidden";
  std::filesystem::create_directory(hidden);
  std::ofstream(hidden / "libcups.so.2").close();
  Serve({{"indemnity-text", testing::TextPpd()}});
  Start(INDEMNITY_CUPS,
        Settings("LPDEST=indemnity-text ") + "LD_LIBRARY_PATH=" + hidden.string() + " ");
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
  EXPECT_EQ(testing::Slurp(dir / "stderr"),
            "indemnity: cannot print: " + (hidden / "libcups.so.2").string() +
                ": file too short (the print service's library; Debian package libcups2)\n");
  EXPECT_EQ(testing::Slurp(server->Output("indemnity-text")), "");
}

TEST_F(CupsPrintingTest, APrinterOutOfPaperIsError27) {
  Serve({{"indemnity-text", testing::TextPpd(), true, "media-empty-error"}});
  Start(INDEMNITY_CUPSQ, Environment("indemnity-text"));
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(27, location::kReportPerPrincipalText));
}

TEST_F(CupsPrintingTest, NoSuchQueueIsError57) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  Start(INDEMNITY_CUPS, Environment("indemnity-missing"));
  AnswerYes();
  ExpectEnded();
  EXPECT_EQ(session->Screen()[23].substr(0, 26),
            testing::screens::ErrorReport(57, location::kReportPerPrincipalText));
}

}  // namespace
}  // namespace indemnity::e2e
