// SPDX-License-Identifier: MIT
#include "cups_server.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "files.h"

namespace indemnity::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Runs a private cupsd for a test. The constructor builds a directory tree under /tmp, writes the
// configuration, the PPDs and the queue list into it, forks the daemon and polls its socket until
// it lists as many destinations as were asked for. The queries on jobs each open a connection of
// their own to that socket. pid_ carries the state: above zero while a child is held, -1 after a
// failed start or a stop. The daemon is stopped before its directory is removed, since it writes
// there.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kPassThroughFilter = "/usr/lib/cups/filter/gziptoany";
constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The filter is pasted between the quotes of the *cupsFilter line as source type, cost and
// program, so it must hold no quote itself. "text/plain 0 gziptoany" takes plain text at cost 0
// and names no other source type.
std::string PpdWithFilter(const std::string& filter) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
         "*Manufacturer: \"Indemnity tests\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
         "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
         "*FileSystem: False\n*Throughput: \"1\"\n*cupsFilter: \"" +
         filter +
         "\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n"
         "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
         "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n";
}

}  // namespace

std::string TextPpd() { return PpdWithFilter("text/plain 0 gziptoany"); }
std::string ImagePpd() { return PpdWithFilter("image/png 0 gziptoany"); }

std::string CupsPdfPpd() { return Slurp(kCupsPdfPpd); }

std::string CupsServer::Missing() {
  if (::access(kCupsd, X_OK) != 0)
    return "cupsd is not installed (Debian: cups-daemon; tools/test-cups installs it)";
  // Both drivers built by PpdWithFilter name this filter, so their queues could print nothing
  // without it.
  if (::access(kPassThroughFilter, X_OK) != 0)
    return "the gziptoany filter is not installed (Debian: cups-core-drivers)";
  if (::geteuid() != 0) return "cupsd runs only as root";
  return "";
}

CupsServer::CupsServer(const std::vector<CupsQueue>& queues) {
  char name[] = "/tmp/indemnity-cups-XXXXXX";
  // On failure dir_ stays empty and pid_ stays -1: Running() is false and the destructor removes
  // nothing.
  if (::mkdtemp(name) == nullptr) return;
  dir_ = name;
  // The filters run as the lp user: they must reach the spool and the temporary files.
  fs::permissions(dir_, fs::perms(0755));
  for (const char* sub : {"root/ppd", "spool", "cache", "state", "log"})
    fs::create_directories(dir_ / sub);
  for (const char* open : {"tmp", "out"}) {
    fs::create_directories(dir_ / open);
    // Set apart from the creation, because the umask would take bits off the mode there. As with
    // /tmp, every user may create files, and the sticky bit keeps users from deleting each
    // other's.
    fs::permissions(dir_ / open, fs::perms(01777));
  }
  const std::string d = dir_.string();
  // The only Listen line is the unix socket, so no network port is opened. JobPrivateValues none
  // keeps the service from withholding job attributes that JobAttributes reads.
  WriteFile(dir_ / "cupsd.conf",
            "Listen " + d +
                "/cups.sock\nLogLevel debug\nBrowsing No\nBrowseLocalProtocols none\n"
                "DefaultAuthType None\nWebInterface No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  JobPrivateValues none\n  <Limit All>\n    Order deny,allow\n  "
                "</Limit>\n</Policy>\n");
  WriteFile(dir_ / "cups-files.conf",
            "ServerRoot " + d + "/root\nRequestRoot " + d + "/spool\nTempDir " + d +
                "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nAccessLog " + d +
                "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                "/log/page_log\nPrintcap " + d +
                "/printcap\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n"
                "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
  std::string printers;
  // The name ties three things together: for "indemnity-text" the driver is
  // root/ppd/indemnity-text.ppd, the section in printers.conf bears the name, and the device is
  // out/indemnity-text, which Output() returns.
  for (const CupsQueue& queue : queues) {
    WriteFile(dir_ / "root" / "ppd" / (queue.name + ".ppd"), queue.ppd);
    printers += std::string(queue.server_default ? "<DefaultPrinter " : "<Printer ") + queue.name +
                ">\nDeviceURI file://" + d + "/out/" + queue.name + "\nState " +
                (queue.stopped ? "Stopped" : "Idle") + "\nAccepting " +
                (queue.accepting ? "Yes" : "No") + "\nShared No\nErrorPolicy abort-job\n";
    if (!queue.reason.empty()) printers += "Reason " + queue.reason + "\n";
    printers += queue.server_default ? "</DefaultPrinter>\n" : "</Printer>\n";
  }
  WriteFile(dir_ / "root" / "printers.conf", printers);

  const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf",
                    out = d + "/log/stdout";
  std::fflush(nullptr);  // nothing buffered is written twice
  // With -f cupsd stays in the foreground, so pid_ remains the daemon's own. A failed fork leaves
  // -1, and the wait below is skipped.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);                     // out of the terminal's way
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // and gone with the test, however the test ends
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(out.c_str(), "w", stderr);
    ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Ready once it answers on its socket.
  for (int i = 0; i < 200 && pid_ > 0; ++i) {
    if (fs::exists(Socket())) {
      http_t* http = httpConnect2(Socket().c_str(), 0, nullptr, AF_UNSPEC,
                                  HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
      if (http != nullptr) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(http, &dests);
        cupsFreeDests(count, dests);
        httpClose(http);
        // An answer alone is not enough: the service is ready when it lists the number of queues
        // written above.
        if (count == static_cast<int>(queues.size())) return;
      }
    }
    int status = 0;
    // The child is reaped here, so its pid may be used again by the system; -1 ends the loop and
    // keeps Stop() from signalling it.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // it failed to start
    std::this_thread::sleep_for(milliseconds(50));
  }
  // Reached when the start failed or took too long. The directory stays until the destructor, so
  // ErrorLog() can still tell why.
  Stop();
}

bool CupsServer::WaitUntilIdle(milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    http_t* http = httpConnect2(Socket().c_str(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
    if (http != nullptr) {
      cups_job_t* jobs = nullptr;
      // Active takes in pending and held jobs, so a job waiting in a paused queue makes this run
      // to its limit.
      const int active = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(active, jobs);
      httpClose(http);
      // A failed query gives -1, not 0, and is tried again.
      if (active == 0) return true;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

std::map<std::string, std::string> CupsServer::JobAttributes(int job) const {
  std::map<std::string, std::string> attributes;
  http_t* http = httpConnect2(Socket().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                              1, 5000, nullptr);
  if (http == nullptr) return attributes;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request, so only the response is deleted below. Without a response the
  // loop finds no attribute and the map stays empty.
  ipp_t* response = cupsDoRequest(http, request, "/");
  for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
       attribute = ippNextAttribute(response)) {
    // Separators between attribute groups have no name.
    if (ippGetName(attribute) == nullptr) continue;
    char value[1024];
    // Enumerations come out as keywords, such as "pending" for a job-state of 3; longer text is
    // cut to 1023 characters.
    ippAttributeString(attribute, value, sizeof value);
    attributes[ippGetName(attribute)] = value;
  }
  ippDelete(response);
  httpClose(http);
  return attributes;
}

void CupsServer::Signal(int signal_number) const {
  // pid_ is kept, so Running() stays true even after SIGKILL, until Stop() reaps the child.
  if (pid_ > 0) ::kill(pid_, signal_number);
}

std::string CupsServer::ErrorLog() const { return Slurp(dir_ / "log" / "error_log"); }

void CupsServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    bool gone = false;
    // Up to 100 looks 50 ms apart give the daemon about five seconds to end by itself. One
    // suspended by SIGSTOP does not act on SIGTERM, but SIGKILL ends it all the same.
    for (int i = 0; i < 100 && !gone; ++i) {
      gone = ::waitpid(pid_, &status, WNOHANG) == pid_;
      if (!gone) std::this_thread::sleep_for(milliseconds(50));
    }
    if (!gone) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  pid_ = -1;
}

CupsServer::~CupsServer() {
  Stop();
  if (!dir_.empty()) {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ignored);
  }
}

}  // namespace indemnity::testing
