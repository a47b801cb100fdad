// SPDX-License-Identifier: MIT
// The print service's reasons under a memory limit, against a cupsd of the test's own.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cups_server.h"
#include "frame/printer_channel.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

using testing::CupsServer;

// Address space cut to about what the process already has, as a memory limit does: each print
// either goes through or fails saying that memory ran out, never in words of a service that did
// not answer.
TEST(CupsMemory, MemoryRunningOutIsSaid) {
  if (const std::string missing = CupsServer::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  ::setenv("HOME", "/nonexistent", 1);  // no lpoptions of the user's own
  CupsServer server({{"indemnity-text", testing::TextPpd()}});
  ASSERT_TRUE(server.Running()) << server.ErrorLog();
  // Within this process, libcups may have read the setting already: it is told directly too.
  ::setenv("CUPS_SERVER", server.Socket().c_str(), 1);
  cupsSetServer(server.Socket().c_str());
  long in_use = 0;  // KiB
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) in_use = std::stol(line.substr(7));
  ASSERT_GT(in_use, 0);
  int short_of_memory = 0;
  for (long extra = -400; extra <= 400; extra += 50) {
    SCOPED_TRACE(extra);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const auto bytes = static_cast<rlim_t>((in_use + extra) * 1024);
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_AS, &limit);
      auto port = OpenPrinterPort("cups:indemnity-text",
                                  PortWait{.limit = std::chrono::milliseconds(5000)});
      int error = PortError(port->Send('x'));
      if (error == 0) error = PortError(port->Finish());
      const std::string said = std::to_string(error) + " " + port->Explanation();
      (void)!::write(ends[1], said.data(), said.size());
      ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    if (said.starts_with("57 ")) ++short_of_memory;
    EXPECT_TRUE((said.starts_with("0 report sent to indemnity-text")) ||
                (said.starts_with("57 ") && said.find("memory ran out") != std::string::npos))
        << said;
  }
  EXPECT_GT(short_of_memory, 0);
}

}  // namespace
}  // namespace indemnity::platform
