// SPDX-License-Identifier: MIT
#include "platform/printer_path.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace indemnity::platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The components of `path` in front of those still to walk.
void PushPath(std::deque<std::string>& parts, const std::string& path) {
  std::deque<std::string> front;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) front.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  parts.insert(parts.begin(), front.begin(), front.end());
}

int OpenDirectory(const char* path) { return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC); }

bool OthersMayWrite(int directory) {
  struct stat info {};
  return ::fstat(directory, &info) != 0 || (info.st_uid != 0 && info.st_uid != ::geteuid()) ||
         (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool OursOrRoots(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && (info.st_uid == 0 || info.st_uid == ::geteuid());
}

// The system's own links, such as /proc/self/fd/N, which lead to an open file and not to a path.
bool OnProc(int directory) {
  struct statfs info {};
  return ::fstatfs(directory, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The target of the link `name`, or empty when it is not a link.
std::string LinkTarget(int directory, const std::string& name) {
  char target[PATH_MAX];
  const ssize_t n = ::readlinkat(directory, name.c_str(), target, sizeof target);
  return n > 0 && static_cast<std::size_t>(n) < sizeof target
             ? std::string(target, static_cast<std::size_t>(n))
             : std::string();
}

}  // namespace

int OpenPrinterPath(const std::string& path, int flags, mode_t mode, const PortWait& wait,
                    std::string& refused) {
  std::deque<std::string> parts;
  PushPath(parts, path);
  bool at_root = path.starts_with('/');
  Descriptor directory(OpenDirectory(at_root ? "/" : "."));
  if (directory.Get() < 0) return -1;
  if (parts.empty()) parts.push_back(".");
  for (int links = 0;;) {
    const std::string name = parts.front();
    parts.pop_front();
    const bool shared = OthersMayWrite(directory.Get());
    const bool last = parts.empty();
    // A directory just below the root is opened by its absolute path: natively the same one,
    // and the real one under an emulator that lays a system root of its own over "/" for paths
    // (qemu-user's -L) but not for descriptors.
    const std::string below_root = "/" + name;
    const int within = at_root && !last ? AT_FDCWD : directory.Get();
    const char* opened = at_root && !last ? below_root.c_str() : name.c_str();
    at_root = false;
    int fd = last ? OpenWithin(directory.Get(), name.c_str(), flags | O_NOFOLLOW, mode, wait)
                  : ::openat(within, opened, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !last && shared && !OursOrRoots(fd)) {
      ::close(fd);
      refused = "will not print to " + path + ": the directory " + name +
                " on its way belongs to another user and lies in a directory that others can "
                "write to, so anyone could have put it there";
      errno = EPERM;
      return -1;
    }
    if (fd >= 0 && last) return fd;
    if (fd >= 0) {
      directory.Reset(fd);
      continue;
    }
    const int error = errno;
    const std::string target =
        error == ELOOP || error == ENOTDIR ? LinkTarget(within, opened) : std::string();
    if (target.empty()) {
      errno = error;
      return -1;
    }
    if (shared) {
      refused = "will not print to " + path + ": " +
                (last ? std::string("it is") : name + " on its way is") +
                " a symbolic link in a directory that others can write to, so anyone could have "
                "put it there; remove it, or name the file it leads to";
      errno = EPERM;
      return -1;
    }
    if (last && OnProc(directory.Get()))
      return OpenWithin(directory.Get(), name.c_str(), flags, mode, wait);
    if (++links > kMostLinks) {
      errno = ELOOP;
      return -1;
    }
    PushPath(parts, target);
    if (target.starts_with('/')) {
      directory.Reset(OpenDirectory("/"));
      at_root = true;
    }
    if (directory.Get() < 0) return -1;
    if (parts.empty()) parts.push_back(".");
  }
}

}  // namespace indemnity::platform
