#!/bin/sh
# The package's postinst gives an already plugged-in recorder its access:
# with udev running it reloads the rules and replays the removable disks'
# events; with udev installed but not running it says that the recorder
# needs plugging in again; inside another root or on other actions it does
# nothing, and it never fails the installation. A fake udevadm on PATH
# records its calls. Usage: postinst_test.sh POSTINST
set -u
postinst=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cat > "$tmp/bin/udevadm" <<'FAKE'
#!/bin/sh
echo "udevadm $*" >> "$KEMRITH_UDEVADM_CALLS"
[ "$1" != control ] || [ -z "${KEMRITH_UDEV_DOWN:-}" ]
FAKE
chmod +x "$tmp/bin/udevadm"
export KEMRITH_UDEVADM_CALLS="$tmp/calls"

reload="udevadm control --reload-rules"
trigger="udevadm trigger --action=change --subsystem-match=block --attr-match=removable=1"
failures=0
# check NAME WANTED_CALLS WANTED_OUTPUT ENV... -- ARGS...: WANTED_CALLS holds
# one call a line; WANTED_OUTPUT is what the script prints.
check() {
  name=$1 want=$2 want_out=$3
  shift 3
  : > "$tmp/calls"
  env_args=
  while [ "$1" != -- ]; do env_args="$env_args $1"; shift; done
  shift
  # shellcheck disable=SC2086
  env PATH="$tmp/bin:$PATH" $env_args sh "$postinst" "$@" > "$tmp/out" 2>&1
  rc=$?
  got=$(cat "$tmp/calls")
  if [ $rc -eq 0 ] && [ "$got" = "$want" ] && [ "$(cat "$tmp/out")" = "$want_out" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: exit $rc, calls:"
    sed 's/^/  | /' "$tmp/calls" "$tmp/out"
    echo "  wanted:"
    printf '%s\n' "$want" "$want_out" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}
check "configure with udev running" "$reload
$trigger" "" DPKG_ROOT= -- configure 1.0.15
# A recorder already plugged in has no access until it is plugged in again.
check "configure without a running udev" "$reload" \
  "udev did not reload its rules: replug the recorder after udev restarts." \
  DPKG_ROOT= KEMRITH_UDEV_DOWN=1 -- configure
check "configure into another root" "" "" DPKG_ROOT=/srv/chroot -- configure
check "abort-upgrade" "" "" DPKG_ROOT= -- abort-upgrade 1.0.17
exit $failures
