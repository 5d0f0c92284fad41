# The udev rule of a development build, as ./scripts/run installs it.
# shellcheck shell=bash
# Needs common.sh. KEMRITH_SYSTEM_ROOT names another root to install into
# (for the tests); empty, it is this system, and udev is reloaded.

KEMRITH_RULE_NAME=70-kemrith.rules

# The copy's first line names where it comes from and the checksum of the
# lines after it. The Debian package removes a copy whose lines are still
# those, and leaves any other rule of that name to the administrator.
dev_rule_copy() {
  local rule=$1 sum
  sum=$(sha256sum < "$rule" | cut -d ' ' -f 1)
  printf "# Copied here by Kemrith's ./scripts/run; the kemrith package removes this copy while the lines below are unchanged (sha256 %s).\n" "$sum"
  cat "$rule"
}

# The user at the seat may open a recorder plugged in from now on. Copied
# and reloaded only when missing or changed, so a rerun asks for no
# password; without a running udev (a container) the copy waits for its
# start. A rule in /etc hides one of the same name in udev's own folder, so
# where a package installed the rule there, it is left to serve.
install_udev_rule() {
  local root=${KEMRITH_SYSTEM_ROOT:-}
  local rule="$KEMRITH_ROOT/platform/storage/$KEMRITH_RULE_NAME"
  local dest="$root/etc/udev/rules.d/$KEMRITH_RULE_NAME"
  local dir copy
  if [ ! -x "$root/usr/bin/udevadm" ] && [ ! -x "$root/bin/udevadm" ]; then
    echo "udev is not installed: the recorder's udev rule is not copied."
    return 0
  fi
  for dir in /usr/lib/udev/rules.d /lib/udev/rules.d; do
    [ -e "$root$dir/$KEMRITH_RULE_NAME" ] || continue
    cmp -s "$rule" "$root$dir/$KEMRITH_RULE_NAME" ||
      echo "udev has the installed rule $dir/$KEMRITH_RULE_NAME, which differs from this tree's: left as it is."
    return 0
  done
  copy=$(mktemp)
  dev_rule_copy "$rule" > "$copy"
  if cmp -s "$copy" "$dest"; then
    rm -f "$copy"
    return 0
  fi
  echo "Installing the udev rule for the recorder: $dest"
  # Another root is the caller's own: no password asked for it.
  local run=as_root
  [ -z "$root" ] || run=
  $run install -D -m 0644 "$copy" "$dest" || { rm -f "$copy"; return 1; }
  rm -f "$copy"
  if [ -z "$root" ] && [ -e /run/udev/control ] && command -v udevadm >/dev/null; then
    as_root udevadm control --reload-rules &&
      as_root udevadm trigger --subsystem-match=block --action=change ||
      echo "udev did not reload its rules: replug the recorder after udev restarts." >&2
  fi
}
