// SPDX-License-Identifier: MIT
// A print service of the test's own: cupsd as a child process with its own configuration,
// spool and log directories and a unix socket, with queues whose devices save what they receive.
// The machine's own print service is not touched.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace indemnity::testing {

struct CupsQueue {
  CupsQueue(std::string name, std::string ppd, bool accepting = true, std::string reason = {})
      : name(std::move(name)),
        ppd(std::move(ppd)),
        accepting(accepting),
        reason(std::move(reason)) {}
  std::string name;
  std::string ppd;  // the driver: the PPD's text
  bool accepting = true;
  std::string reason;           // a printer-state-reasons keyword, such as media-empty-error
  bool stopped = false;         // paused: jobs wait in the queue
  bool server_default = false;  // the server's own default destination
};

// A driver that hands text on unchanged, so its device file holds the document as it was sent.
std::string TextPpd();
// A driver for PNG images only: a text job is refused.
std::string ImagePpd();
// The cups-pdf driver (Debian printer-driver-cups-pdf); empty when it is not installed.
std::string CupsPdfPpd();

class CupsServer {
 public:
  // Why no server can be started here (cupsd missing, not root); empty when one can.
  static std::string Missing();

  explicit CupsServer(const std::vector<CupsQueue>& queues);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool Running() const { return pid_ > 0; }
  // The socket to give clients as CUPS_SERVER.
  std::filesystem::path Socket() const { return dir_ / "cups.sock"; }
  // What the queue's device has received.
  std::filesystem::path Output(const std::string& queue) const { return dir_ / "out" / queue; }
  // The server's configuration directory, where the system's lpoptions file lies; clients find
  // it as CUPS_SERVERROOT.
  std::filesystem::path ServerRoot() const { return dir_ / "root"; }
  // The attributes of job `job` as the service keeps them, each as text ("cpi" -> "8").
  std::map<std::string, std::string> JobAttributes(int job) const;
  // Working space of the test, removed with the server.
  std::filesystem::path Directory() const { return dir_; }
  // Waits until no job is pending or printing; false on time-out.
  bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) const;
  std::string ErrorLog() const;
  // Sends the service a signal: SIGSTOP hangs it, SIGCONT takes it on again, SIGKILL ends it.
  void Signal(int signal_number) const;

 private:
  void Stop();
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

}  // namespace indemnity::testing
