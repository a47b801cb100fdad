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
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "cups_server.h"
#include "frame/printer_channel.h"
#include "platform/printer_ports.h"

namespace indemnity::platform {
namespace {

using testing::CupsServer;

// What a print says when memory runs out while it is made: its status and words, or "program"
// when the program itself ran out first (its own end, not the printer's).
std::string PrintWithMemoryLeft(std::size_t left) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // No new address space, and the heap used up but for `left` bytes.
    long in_use = 0;  // KiB
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmSize:")) in_use = std::stol(line.substr(7));
    const auto bytes = static_cast<rlim_t>(in_use) * 1024;
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
    struct Block {
      Block* next;
    };
    Block* held = nullptr;
    for (void* block; (block = std::malloc(4096)) != nullptr;) held = new (block) Block{held};
    for (std::size_t freed = 0; freed < left && held != nullptr; freed += 4096) {
      Block* next = held->next;
      std::free(held);
      held = next;
    }
    std::string said;
    try {
      auto port = OpenPrinterPort("cups:indemnity-text",
                                  PortWait{.limit = std::chrono::milliseconds(5000)});
      int error = PortError(port->Send('x'));
      if (error == 0) error = PortError(port->Finish());
      said = std::to_string(error) + " " + port->Explanation();
    } catch (const std::bad_alloc&) {
      said = "program";
    }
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
  return said;
}

// Memory running out at each step of a print, as under a memory limit: each print either goes
// through or fails saying that memory ran out, never in words of a service that did not
// answer.
TEST(CupsMemory, MemoryRunningOutIsSaid) {
  if (const std::string missing = CupsServer::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  ::setenv("HOME", "/nonexistent", 1);  // no lpoptions of the user's own
  CupsServer server({{"indemnity-text", testing::TextPpd()}});
  ASSERT_TRUE(server.Running()) << server.ErrorLog();
  // Within this process, libcups may have read the setting already: it is told directly too.
  ::setenv("CUPS_SERVER", server.Socket().c_str(), 1);
  cupsSetServer(server.Socket().c_str());
  int short_of_memory = 0;
  for (std::size_t left = 0; left <= (std::size_t{1} << 20); left = left == 0 ? 4096 : left * 2) {
    SCOPED_TRACE(left);
    const std::string said = PrintWithMemoryLeft(left);
    std::printf("with %zu bytes left: %s\n", left, said.c_str());
    if (said.starts_with("57 ")) ++short_of_memory;
    EXPECT_TRUE(said == "program" || said.starts_with("0 report sent to indemnity-text") ||
                (said.starts_with("57 ") && said.find("memory ran out") != std::string::npos))
        << said;
  }
  EXPECT_GT(short_of_memory, 0);
}

}  // namespace
}  // namespace indemnity::platform
