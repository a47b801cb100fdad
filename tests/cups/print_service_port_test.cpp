// SPDX-License-Identifier: MIT
// The print service as the printer, against a cupsd of the test's own.
#include "platform/print_service_port.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "cups_server.h"
#include "files.h"
#include "frame/printer_channel.h"
#include "frame/program_end.h"
#include "platform/printer_ports.h"
#include "report_bytes.h"
#include "silent_service.h"

namespace indemnity::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::CupsQueue;
using testing::CupsServer;

// Sends `bytes` and returns the error number of the first fault (0 for none), then Finish's.
std::pair<int, int> SendAll(PrinterPort& port, const std::string& bytes) {
  int error = 0;
  for (const char c : bytes) {
    // The cast keeps bytes above 7F from turning negative where char is signed.
    error = PortError(port.Send(static_cast<std::uint8_t>(c)));
    if (error != 0) break;
  }
  // Finish is called even after a failed byte, so the pair also shows what the port says at the
  // end of a job that never got through.
  return {error, PortError(port.Finish())};
}

// The limit is how long the port waits for the service; tests of a time-out pass a shorter one.
PortWait Quick(milliseconds limit = milliseconds(5000)) { return PortWait{.limit = limit}; }

// The constructor of CupsQueue has no parameter for `stopped`. Taking and returning the queue by
// value lets it be set within an initializer list.
CupsQueue Stopped(CupsQueue queue) {
  queue.stopped = true;
  return queue;
}

class CupsPortTest : public ::testing::Test {
 protected:
  // A skip here keeps the test's body from running. LPDEST and PRINTER are cleared because either
  // would name a default destination, and the NoDefaultDestination case expects none.
  void SetUp() override {
    if (const std::string missing = CupsServer::Missing(); !missing.empty())
      GTEST_SKIP() << missing;
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    ::setenv("HOME", "/nonexistent", 1);  // no lpoptions of the user's own
  }
  // A server with the given queues. The program finds it through CUPS_SERVER; within this
  // process, libcups has already read that setting, so it is told directly.
  void Serve(const std::vector<CupsQueue>& queues) {
    // A server still held from before would be destroyed only after the new one has started.
    server = std::make_unique<CupsServer>(queues);
    ASSERT_TRUE(server->Running()) << server->ErrorLog();
    UseServer(server->Socket());
  }
  // Apart from Serve, so that a test can also point the port at a socket with no service or a
  // silent one behind it.
  static void UseServer(const fs::path& socket) {
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // libcups takes a name that begins with a slash as the path of a unix socket.
    cupsSetServer(socket.c_str());
  }
  // Goes with the fixture, which ends the daemon and removes its directory after each test.
  std::unique_ptr<CupsServer> server;
};

TEST_F(CupsPortTest, TheQueueReceivesTheReportAsUtf8Text) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  auto port = OpenPrinterPort("cups:indemnity-text", Quick());
  EXPECT_EQ(SendAll(*port, testing::ExampleOneReport()), std::make_pair(0, 0));
  // Finish returns once the service has the document, not once it is printed; the device file is
  // complete only when no job is active.
  ASSERT_TRUE(server->WaitUntilIdle());
  EXPECT_EQ(testing::Slurp(server->Output("indemnity-text")), testing::ExampleOneDocument());
  // Each server starts with an empty spool, so its first job is number 1.
  EXPECT_EQ(port->Explanation(), "report sent to indemnity-text (job 1)");
  const auto job = server->JobAttributes(1);
  EXPECT_EQ(job.at("job-name"), "indemnity");
  EXPECT_EQ(job.at("document-name-supplied"), "report");
  EXPECT_EQ(job.at("document-format-supplied"), "text/plain;charset=utf-8");
}

// A paused queue takes the job and holds it until it is started again.
TEST_F(CupsPortTest, AReportForAPausedQueueWaitsThere) {
  Serve({Stopped(CupsQueue{"indemnity-text", testing::TextPpd()})});
  auto port = OpenPrinterPort("cups:indemnity-text", Quick());
  EXPECT_EQ(SendAll(*port, testing::ExampleOneReport()), std::make_pair(0, 0));
  EXPECT_EQ(port->Explanation(),
            "report sent to indemnity-text (job 1); the queue is paused, so the job waits there "
            "until it is resumed (cupsenable indemnity-text)");
  // There is no WaitUntilIdle before this: the waiting job counts as active and would use up the
  // whole limit.
  EXPECT_EQ(server->JobAttributes(1).at("job-state"), "pending");
}

TEST_F(CupsPortTest, TheBytesReachTheJobAsTheyAreWritten) {
  Serve({{"indemnity-text", testing::TextPpd()}});
  auto port = OpenPrinterPort("cups:indemnity-text", Quick());
  // Finish is held back until the line has been seen in the spool, which shows that the port does
  // not keep the bytes until the end.
  for (const char c : std::string("first line\r\n")) ASSERT_EQ(PortError(port->Send(c)), 0);
  // Before the document is closed, the service already holds the line in its request file.
  const auto received = [&] {
    // The spool also holds the service's control file for the job, so the document is found by its
    // content and not by a file name.
    for (const auto& entry : fs::directory_iterator(server->Directory() / "spool"))
      if (entry.is_regular_file() && testing::Slurp(entry.path()) == "first line\r\n") return true;
    return false;
  };
  const bool arrived = [&] {
    // The service writes the file in its own time: 100 looks 20 ms apart allow it about two
    // seconds.
    for (int i = 0; i < 100; ++i) {
      if (received()) return true;
      ::usleep(20000);
    }
    return false;
  }();
  // An expectation, not an assertion, so the job is still finished when the line did not arrive.
  EXPECT_TRUE(arrived);
  EXPECT_EQ(PortError(port->Finish()), 0);
  ASSERT_TRUE(server->WaitUntilIdle());
  EXPECT_EQ(testing::Slurp(server->Output("indemnity-text")), "first line\r\n");
}

TEST_F(CupsPortTest, TheReportPrintsOnOneSheet) {
  const std::string ppd = testing::CupsPdfPpd();
  if (ppd.empty()) GTEST_SKIP() << "printer-driver-cups-pdf is not installed";
  if (::system("command -v ps2pdf >/dev/null && command -v pdfinfo >/dev/null") != 0)
    GTEST_SKIP() << "ps2pdf (ghostscript) and pdfinfo (poppler-utils) are needed";
  Serve({{"indemnity-pdf", ppd}});
  auto port = OpenPrinterPort("cups:indemnity-pdf", Quick());
  EXPECT_EQ(SendAll(*port, testing::ExampleOneReport()), std::make_pair(0, 0));
  ASSERT_TRUE(server->WaitUntilIdle());
  // The driver's output is PostScript, turned into PDF to count its pages.
  const fs::path out = server->Output("indemnity-pdf"), pdf = server->Directory() / "report.pdf";
  // The quotes keep the shell from splitting the paths, which are made of a fixed prefix,
  // mkdtemp's letters and fixed names.
  ASSERT_EQ(::system(("ps2pdf '" + out.string() + "' '" + pdf.string() + "'").c_str()), 0);
  std::FILE* info = ::popen(("pdfinfo '" + pdf.string() + "'").c_str(), "r");
  ASSERT_NE(info, nullptr);
  std::string text;
  for (int c; (c = std::fgetc(info)) != EOF;) text += static_cast<char>(c);
  ::pclose(info);
  // The newline belongs to the match: without it, a count of 10 to 19 could pass for 1 if the
  // padding were the same.
  EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
}

// One failing print: the server gets only `queue`, while `setting` is what the port is opened
// with, so the two may name different queues.
struct FailureCase {
  const char* what;
  // "cups:NAME" for a given queue, or "cups" alone for the default destination.
  const char* setting;
  CupsQueue queue;
  int send_error;    // the error of the first byte
  int finish_error;  // and of the end of the job
  const char* explanation;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

// The fixture brings the server and the clean environment, the second base the parameter.
class CupsFailureTest : public CupsPortTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CupsFailureTest, MapsToThePortsFlags) {
  const FailureCase& c = GetParam();
  Serve({c.queue});
  auto port = OpenPrinterPort(c.setting, Quick());
  // SendAll stops at the first fault, so a case with a send error gets no further, while one with
  // 0 has had all its bytes taken and can fail only in Finish.
  EXPECT_EQ(SendAll(*port, "report\r\n\x0c\r\n"), std::make_pair(c.send_error, c.finish_error));
  EXPECT_EQ(port->Explanation(), c.explanation);
}

// In a CupsQueue the third argument, false, makes the queue reject jobs, and the fourth is its
// state reason. Where sending fails, Finish is expected to give the same error again.
// DocumentRefused alone gets through sending: its driver takes only image/png, and the refusal of
// text/plain shows at the end. The lambda makes `what` part of the test's name, as in
// Cups/CupsFailureTest.MapsToThePortsFlags/OutOfPaper, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cups, CupsFailureTest,
    ::testing::Values(
        FailureCase{"NoSuchQueue", "cups:indemnity-missing",
                    CupsQueue{"indemnity-text", testing::TextPpd()}, kDeviceIoError, kDeviceIoError,
                    "cannot print to indemnity-missing: The printer or class does not exist."},
        FailureCase{"NoDefaultDestination", "cups", CupsQueue{"indemnity-text", testing::TextPpd()},
                    kDeviceIoError, kDeviceIoError,
                    "cannot print: No default destination. Choose a printer with lpoptions -d "
                    "NAME, or set LPDEST=NAME."},
        FailureCase{"RejectingJobs", "cups:indemnity-text",
                    CupsQueue{"indemnity-text", testing::TextPpd(), false}, kDeviceIoError,
                    kDeviceIoError,
                    "cannot print to indemnity-text: Destination \"indemnity-text\" is not "
                    "accepting jobs. The queue rejects jobs (cupsaccept takes it back into "
                    "service)."},
        FailureCase{"StoppedAndRejecting", "cups:indemnity-text",
                    Stopped(CupsQueue{"indemnity-text", testing::TextPpd(), false}), kDeviceIoError,
                    kDeviceIoError,
                    "cannot print to indemnity-text: Destination \"indemnity-text\" is not "
                    "accepting jobs. The queue is stopped and rejects jobs (cupsenable and "
                    "cupsaccept take it back into service)."},
        FailureCase{"OutOfPaper", "cups:indemnity-text",
                    CupsQueue{"indemnity-text", testing::TextPpd(), true, "media-empty-error"},
                    kOutOfPaperError, kOutOfPaperError,
                    "cannot print to indemnity-text: the printer is out of paper"},
        FailureCase{"DocumentRefused", "cups:indemnity-image",
                    CupsQueue{"indemnity-image", testing::ImagePpd()}, 0, kDeviceIoError,
                    "cannot print to indemnity-image: Unsupported document-format "
                    "\"text/plain\"."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CupsPortTest, NoServiceIsAnIoError) {
  // No server is started. The missing socket file gives the system's "No such file or directory"
  // in the explanation, and an I/O error at once rather than a time-out.
  UseServer("/nonexistent/indemnity-cups.sock");
  auto port = OpenPrinterPort("cups:indemnity-text", Quick());
  EXPECT_EQ(SendAll(*port, "x"), std::make_pair(kDeviceIoError, kDeviceIoError));
  EXPECT_EQ(port->Explanation(),
            "cannot print: the print service at /nonexistent/indemnity-cups.sock is not running "
            "(No such file or directory). Start it (systemctl start cups), install it if it is "
            "missing (Debian package cups), or build the program to print to a file (cmake "
            "-DPRINTER_DEVICE=lpt1.prn).");
}

// The service stops once the document has begun: the job is never told of as sent. A service
// that hangs gives no answer in time, one that ends drops the connection; neither confirmed the
// document.
TEST_F(CupsPortTest, AServiceStoppedMidDocumentIsATimeOut) {
  struct Case {
    const char* what;
    int signal_number;
    const char* explanation;  // after the service's socket
  };
  // The texts are prefixes. The first names the limit of 1000 ms given to Quick below; the second
  // stops at the bracket, so the detail after it is left open.
  for (const Case& c : {Case{"hung", SIGSTOP, " did not answer for 1 second"},
                        Case{"ended", SIGKILL, " did not confirm the report ("}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a server of its own, as the signal leaves the last one unusable; Serve also
    // points libcups at the new socket.
    Serve({{"indemnity-text", testing::TextPpd()}});
    auto port = OpenPrinterPort("cups:indemnity-text", Quick(milliseconds(1000)));
    for (const char byte : std::string("first line\r\n"))
      ASSERT_EQ(PortError(port->Send(static_cast<std::uint8_t>(byte))), 0);
    // Sent only after the whole line was taken, so the fault falls to Finish and not to a Send.
    server->Signal(c.signal_number);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PortError(port->Finish()), kDeviceTimeOutError);
    // One limit of 1000 ms and half a second to spare: Finish may not wait the limit out twice.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500));
    EXPECT_TRUE(port->Explanation().starts_with("the print service at " +
                                                server->Socket().string() + c.explanation))
        << port->Explanation();
    EXPECT_EQ(port->Explanation().find("sent"), std::string::npos);
    // Woken, a hung daemon can act on the SIGTERM of the reset below instead of holding it up for
    // about five seconds until SIGKILL. For the one already killed this changes nothing: it is not
    // yet reaped, so the pid is still its own.
    server->Signal(SIGCONT);
    server.reset();
  }
}

TEST_F(CupsPortTest, AServiceThatDoesNotAnswerTimesOut) {
  // mkdtemp writes the final name over the X's, so this must be an array that can be changed.
  char name[] = "/tmp/indemnity-silent-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path socket = fs::path(name) / "cups.sock";
  {
    // The inner block ends the silent service before the directory with its socket is removed.
    testing::SilentService silent(socket);
    UseServer(socket);
    auto port = OpenPrinterPort("cups:indemnity-text", Quick(milliseconds(500)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PortError(port->Send('x')), kDeviceTimeOutError);
    // The lower bound shows that the port waited its limit out and did not fail at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(500));
    EXPECT_EQ(port->Explanation(),
              "the print service at " + socket.string() + " did not answer for 0.5 seconds");
    // A request to go during such a wait ends the run at once.
    auto stopping = OpenPrinterPort(
        "cups:indemnity-text",
        PortWait{.limit = milliseconds(20000), .stop_requested = [] { return true; }});
    // With a limit of 20 seconds, an end within 1.5 seconds can only come from stop_requested,
    // which says yes from the first time it is asked.
    const auto asked = std::chrono::steady_clock::now();
    // The request leaves Send as an exception, not as an error number, so PortError has no part in
    // it.
    EXPECT_THROW(stopping->Send('x'), ProgramEndRequested);
    // libcups waits one second for an early answer to each request before it asks again.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, milliseconds(1500));
  }
  fs::remove_all(name);
}

}  // namespace
}  // namespace indemnity::platform
