# Shared by ./scripts/run and ./scripts/test: packages, build, display.
# shellcheck shell=bash

KEMRITH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running Kemrith needs.
# libglib2.0-dev: Setup reads the desktop's file-type openers through GIO.
# libgtk-3-dev: the GTK calls wx does not make for us (platform/desktop).
# libacl1-dev: the option store reads who else may write a folder from its ACL.
BUILD_PKGS=(build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libudev-dev libglib2.0-dev
            libgtk-3-dev libacl1-dev gettext fonts-dejavu-core fonts-droid-fallback)  # the latter: the Chinese catalogs
# What the tests need on top: GoogleTest, a display, the fuzzers' compiler,
# the desktop entry's validator, a window lister, a Wayland compositor, a
# window manager for the GUI tests that run under one (the "wm" label),
# GLib's headers (the GUI tests catch its criticals), the time-zone database
# (the clock tests use real zone names; a minimal Debian lacks it), the MIME
# database tool for Setup's scratch desktop, the Debian package's checker,
# and fakeroot for its scratch-root install as a normal user.
TEST_PKGS=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang
           imagemagick desktop-file-utils x11-utils weston metacity libglib2.0-dev tzdata
           shared-mime-info lintian fakeroot)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# configure_build DIR [cmake options...]
configure_build() {
  local dir=$1; shift
  cmake -S "$KEMRITH_ROOT" -B "$dir" -G Ninja -DKEMRITH_WERROR=ON "$@" >/dev/null
}

# KEMRITH_JOBS bounds the parallelism where other work shares the machine.
jobs() { echo "${KEMRITH_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Start a private Xvfb when there is no display; it ends with the script. It
# names its display once it takes clients, which a busy machine may delay:
# only a server that never gets there is given up, after two minutes.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local named end
  named=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  KEMRITH_XVFB_PID=$!
  trap 'kill $KEMRITH_XVFB_PID 2>/dev/null || true' EXIT
  end=$((SECONDS + 120))
  while [ ! -s "$named" ] && [ $SECONDS -lt $end ] && kill -0 "$KEMRITH_XVFB_PID" 2>/dev/null; do
    sleep 0.1
  done
  if [ -s "$named" ]; then
    export DISPLAY=":$(head -n 1 "$named")"
    rm -f "$named"
    return 0
  fi
  rm -f "$named"
  kill "$KEMRITH_XVFB_PID" 2>/dev/null
  echo "Could not start Xvfb" >&2
  return 1
}
