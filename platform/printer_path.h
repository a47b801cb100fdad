// SPDX-License-Identifier: MIT
// The printer's file or device opened by its path one directory at a time, each directory held
// open while the next is opened in it, so that no one else can swap a directory or plant a link
// between a check and an open.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/port_wait.h"

namespace indemnity::platform {

// Opens `path` with `flags` (O_NOFOLLOW is added) as OpenWithin does. Where a directory on the
// way can be written to by others, a symbolic link in it is not followed and a directory in it
// must be the user's own or root's; elsewhere a link is followed, and walked in the same way. The
// descriptor; or -1 with errno set, and `refused` saying why when the path was refused as unsafe.
int OpenPrinterPath(const std::string& path, int flags, mode_t mode, const PortWait& wait,
                    std::string& refused);

}  // namespace indemnity::platform
