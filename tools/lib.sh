#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the scripts in tools/ share, sourced by each (`. tools/lib.sh` from the top of the
# tree): the Debian packages each part needs and their installation, the job count, the
# configure-build-test loop over the build kinds of CMakePresets.json, the WebAssembly build,
# and the bare Debian roots of tools/test-bare-root and tools/test-debian.

# shellcheck disable=SC2034 # the lists are for the scripts that source this
# --- Packages, by what needs them. A list grows by a word; each stage installs its own.
# The program itself (tools/run).
packages_build=(cmake g++ make libcups2-dev libncurses-dev)
# The gcc builds with their tests: debug, release, sanitize, settings, the leftover check.
packages_tests=("${packages_build[@]}" libgtest-dev tmux libbenchmark-dev)
# The clang builds and the fuzz targets (libFuzzer and the sanitizers' runtime).
packages_clang=("${packages_tests[@]}" clang libclang-rt-14-dev)
# The print service tests: a cupsd of their own with queues that save what they receive.
packages_cups=("${packages_tests[@]}" cups-daemon cups-client cups-core-drivers cups-filters
               printer-driver-cups-pdf ghostscript poppler-utils)
# The terminals beyond tmux: xterm under a virtual X server, GNU screen, the locale sources.
packages_terminals=("${packages_tests[@]}" xterm xvfb xfonts-base xdotool screen locales perl)
# The WebAssembly build (web_build below; alone, for tools/test-vectors-web): emcmake runs cmake.
packages_web_build=(cmake make emscripten nodejs)
# The web page (tools/build-web, tools/serve-web). The font is cut to the code page's glyphs as
# WOFF2 with fonttools, which needs brotli for it.
packages_web=("${packages_web_build[@]}" fonts-dejavu-core fonttools python3-brotli)
# Its browser tests (tools/test-web), with the driver's node modules from tests/web (npm ci).
packages_web_test=("${packages_web[@]}" "${packages_tests[@]}" chromium firefox-esr python3 ca-certificates)
# (npm may come with another node than Debian's, and Debian's npm would not install beside it.)
command -v npm >/dev/null || packages_web_test+=(npm)
# The Debian package: a bare root to build it in (tools/test-debian), and lintian.
packages_debian=(debootstrap dpkg-dev lintian git)
# The lint stage (tools/lint): the scripts, the page's JavaScript, the C++ layout.
packages_lint=(shellcheck nodejs clang-format git)
# The other architectures (tools/test-cross): cmake and GoogleTest's sources, and for each
# architecture (packages_cross_for ARCH TRIPLET) its compiler and qemu, or the own g++.
packages_cross=(cmake make googletest)
packages_cross_for() {
  if [[ $1 == "$(dpkg --print-architecture)" ]]; then
    echo g++
  else
    echo "g++-${2//_/-}" qemu-user
  fi
}

# need_packages PACKAGE...: installs those of the Debian packages that are missing, as root or
# through sudo; where neither can, or apt cannot, names them and fails.
need_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "As root: apt-get install ${missing[*]}" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  local apt=(apt-get -o DPkg::Lock::Timeout=900 -qq) log
  log=$(mktemp)
  if ! "${as_root[@]}" "${apt[@]}" update >"$log" 2>&1 ||
    ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y \
      --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "Could not install the Debian packages: ${missing[*]}" >&2
    return 1
  fi
  rm -f "$log"
}

# --- Builds and tests. The build kinds are the presets of CMakePresets.json, each in
# build/<preset>; the same name gives its build and its tests. INDEMNITY_JOBS sets how many
# jobs every script's builds and tests run in parallel (all processors by default).
jobs=${INDEMNITY_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "INDEMNITY_JOBS must be a number of jobs, not \"$jobs\"" >&2
  exit 2
fi

# Whether this cmake reads the presets (3.21 and later); says so when it does not.
presets_readable() {
  local version
  version=$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
  if [[ -z $version ]] || (( ${version%.*} < 3 || (${version%.*} == 3 && ${version#*.} < 21) )); then
    echo "The test scripts need CMake 3.21 or later (CMakePresets.json); this is ${version:-none}" >&2
    return 1
  fi
}

# build PRESET [CMAKE SETTINGS...]: configures and builds the build kind PRESET.
build() {
  local preset=$1
  shift
  presets_readable &&
    cmake --preset "$preset" "$@" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs" >/dev/null
}

# run_tests PRESET [CTEST ARGUMENTS...]: runs the tests of PRESET. A test that skipped fails
# it too, and what it lacked is shown: with every package installed, nothing may pass by not
# running.
run_tests() {
  local - preset=$1
  shift
  set -o pipefail
  local log status=0 build_dir
  log=$(mktemp)
  ctest --preset "$preset" -j "$jobs" "$@" 2>&1 | tee "$log" || status=1
  if grep -q '^The following tests did not run:' "$log"; then
    build_dir=$(sed -n 's/^Test project //p' "$log")
    echo "A test was skipped; why (from $build_dir/Testing/Temporary/LastTest.log):" >&2
    awk '/: Skipped$/ { on = 1 } on && /^$/ { next } on; /^\[  SKIPPED \]/ { on = 0 }' \
      "$build_dir/Testing/Temporary/LastTest.log" >&2
    status=1
  fi
  rm -f "$log"
  return $status
}

# build_and_test PRESET: both of the above.
build_and_test() { build "$1" && run_tests "$1"; }

# web_build TARGET [CMAKE SETTINGS...]: configures the WebAssembly build in build/web with
# Debian's emscripten (-O2) and builds TARGET there.
web_build() {
  local target=$1
  shift
  # Debian's emscripten loads Debian's node modules (acorn), also under another node.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null &&
    cmake --build build/web -j "$jobs" --target "$target" >/dev/null
}

# --- Bare Debian roots, made with debootstrap (as root).
bare_mirror=${INDEMNITY_MIRROR:-http://deb.debian.org/debian}
bare_security_mirror=${INDEMNITY_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

# in_own_mount_namespace SCRIPT ARGUMENTS...: runs the script again in a mount namespace of its
# own, so that what it mounts is gone with it however it ends; where the system allows none (in
# a chroot), carries on in this one.
in_own_mount_namespace() {
  [[ -z ${INDEMNITY_OWN_MOUNTS:-} ]] || return 0
  unshare --mount --propagation private true 2>/dev/null || return 0
  INDEMNITY_OWN_MOUNTS=1 exec unshare --mount --propagation private "$@"
}

# make_bare_root DIR [DEB-CACHE]: a minbase Debian 12 in DIR, made once and then kept (the
# .deb files it takes kept in DEB-CACHE when given); its sources are those of a Debian machine:
# the release with its updates and security fixes.
make_bare_root() {
  local dir=$1 cache=${2:-}
  [[ -x $dir/usr/bin/apt-get ]] && return 0
  command -v debootstrap >/dev/null || need_packages debootstrap || return 1
  echo "=== debootstrap --variant=minbase bookworm into $dir"
  rm -rf "$dir.new"
  mkdir -p "$(dirname "$dir")"
  [[ -z $cache ]] || mkdir -p "$cache"
  if ! debootstrap --variant=minbase ${cache:+--cache-dir="$cache"} bookworm "$dir.new" \
    "$bare_mirror" >"$dir.log" 2>&1; then
    tail -n 20 "$dir.log" >&2
    echo "debootstrap failed (its log: $dir.log)" >&2
    return 1
  fi
  cat >"$dir.new/etc/apt/sources.list" <<EOF
deb $bare_mirror bookworm main
deb $bare_mirror bookworm-updates main
deb $bare_security_mirror bookworm-security main
EOF
  rm -f "$dir.new/var/cache/apt/archives/"*.deb
  mv "$dir.new" "$dir"
}

# mount_bare_root DIR [APT-CACHE]: what programs in the root need (proc, sys, dev with its
# terminals and shared memory, a fresh /tmp), and the host's resolver; the .deb files kept in
# APT-CACHE when given. Undone by unmount_bare_root, which a trap should call on every way out.
bare_mounts=()
mount_bare_root() {
  local dir=$1 cache=${2:-}
  local target
  bare_mount() {
    target=$dir/$1
    shift
    mkdir -p "$target" && mount "$@" "$target" && bare_mounts+=("$target")
  }
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  bare_mount proc -t proc proc &&
    bare_mount sys -t sysfs sysfs &&
    bare_mount dev --bind /dev &&
    bare_mount dev/pts --bind /dev/pts &&
    bare_mount dev/shm -t tmpfs -o mode=1777 tmpfs &&
    bare_mount tmp -t tmpfs -o mode=1777 tmpfs &&
    if [[ -n $cache ]]; then
      mkdir -p "$cache" && bare_mount var/cache/apt/archives --bind "$cache"
    fi
}
unmount_bare_root() {
  local i
  for ((i = ${#bare_mounts[@]} - 1; i >= 0; i--)); do
    umount "${bare_mounts[i]}" 2>/dev/null || umount -l "${bare_mounts[i]}" 2>/dev/null || true
  done
  bare_mounts=()
}

# in_bare_root [--no-terminal] DIR COMMAND...: runs COMMAND in the root, with a plain
# environment and the settings of bare_environment; --no-terminal: without a controlling
# terminal, as on a CI runner.
bare_environment=()
in_bare_root() {
  local detach=()
  if [[ $1 == --no-terminal ]]; then
    detach=(setsid --wait)
    shift
  fi
  local dir=$1
  shift
  ${detach[@]+"${detach[@]}"} chroot "$dir" env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${bare_environment[@]+"${bare_environment[@]}"} "$@"
}
