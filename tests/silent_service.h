// SPDX-License-Identifier: MIT
// A socket that takes connections and never answers: a print service that has hung.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

namespace indemnity::testing {

class SilentService {
 public:
  explicit SilentService(const std::filesystem::path& path)
      : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
  }
  ~SilentService() { ::close(fd_); }
  SilentService(const SilentService&) = delete;
  SilentService& operator=(const SilentService&) = delete;

 private:
  int fd_;
};

}  // namespace indemnity::testing
