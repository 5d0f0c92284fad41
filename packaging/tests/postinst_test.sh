#!/bin/sh
# The package's postinst gives an already plugged-in recorder its access:
# with udev running it reloads the rules and replays the removable disks'
# events; with udev installed but not running it says that the recorder
# needs plugging in again; inside another root or on other actions it does
# nothing, and it never fails the installation. A fake udevadm on PATH
# records its calls.
# A rule of the package's name in /etc hides the package's: the copy that
# ./scripts/run made is removed while unchanged; any other (edited, an
# administrator's own, a link that masks the rule) stays, and the postinst
# names it and says how to remove it. Tried in scratch roots (DPKG_ROOT).
# Usage: postinst_test.sh SOURCE_DIR
set -u
src=$1
postinst=$src/packaging/postinst
rule=$src/platform/storage/70-kemrith.rules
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
  env PATH="$tmp/bin:$PATH" $env_args sh "$script" "$@" > "$tmp/out" 2>&1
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
# This machine's udev rules are no test's: outside another root the script
# looks for them in an empty scratch root.
script=$tmp/postinst
sed 's|^root=.*|root=$KEMRITH_TEST_ROOT|' "$postinst" > "$script"
grep -q '^root=\$KEMRITH_TEST_ROOT$' "$script" || { echo "FAILED: the postinst sets no root"; exit 1; }
export KEMRITH_TEST_ROOT="$tmp/empty"
check "configure with udev running" "$reload
$trigger" "" DPKG_ROOT= -- configure 1.0.15
# A recorder already plugged in has no access until it is plugged in again.
check "configure without a running udev" "$reload" \
  "udev did not reload its rules: replug the recorder after udev restarts." \
  DPKG_ROOT= KEMRITH_UDEV_DOWN=1 -- configure
check "configure into another root" "" "" DPKG_ROOT=/srv/chroot -- configure
check "abort-upgrade" "" "" DPKG_ROOT= -- abort-upgrade 1.0.17

# The rule in /etc, in a scratch root that holds the package's rule.
etc_rule=/etc/udev/rules.d/70-kemrith.rules
package_rule=/usr/lib/udev/rules.d/70-kemrith.rules
bash -c '. "$1/scripts/udev_rule.sh" && dev_rule_copy "$2"' sh "$src" "$rule" > "$tmp/dev_copy"
sed '$s/$/, GROUP="plugdev"/' "$tmp/dev_copy" > "$tmp/edited_copy"
removed="Removed %R$etc_rule, the copy that Kemrith's ./scripts/run made: udev uses the package's rule."
hides="%R$etc_rule hides the package's rule %R$package_rule from udev; remove it for the package's rule to apply: rm %R$etc_rule"
# case | what /etc holds (a file of $tmp, link:TARGET, or -) | the action |
# whether it stays | what the postinst prints, %R for the root
cases="
the copy that ./scripts/run made|dev_copy|configure|removed|$removed
that copy, edited|edited_copy|configure|stays|$hides
an administrator's own rule|rule|configure|stays|$hides
a link that masks the rule|link:/dev/null|configure|stays|$hides
nothing|-|configure|-|
the copy, on abort-upgrade|dev_copy|abort-upgrade|stays|"
n=0
echo "$cases" | grep . > "$tmp/cases"
while IFS='|' read -r name etc action want_left want_out; do
  n=$((n + 1))
  root=$tmp/root$n
  mkdir -p "$root/etc/udev/rules.d" "$(dirname "$root$package_rule")"
  cp "$rule" "$root$package_rule"
  case $etc in
    -) ;;
    link:*) ln -s "${etc#link:}" "$root$etc_rule" ;;
    rule) cp "$rule" "$root$etc_rule" ;;
    *) cp "$tmp/$etc" "$root$etc_rule" ;;
  esac
  : > "$tmp/calls"
  env PATH="$tmp/bin:$PATH" DPKG_ROOT="$root" sh "$postinst" "$action" > "$tmp/out" 2>&1
  rc=$?
  want_out=$(printf '%s' "$want_out" | sed "s|%R|$root|g")
  left=stays
  [ -e "$root$etc_rule" ] || [ -L "$root$etc_rule" ] || left=removed
  [ "$etc" != - ] || left=-
  if [ $rc -eq 0 ] && [ "$left" = "$want_left" ] && [ "$(cat "$tmp/out")" = "$want_out" ] &&
     [ ! -s "$tmp/calls" ] && cmp -s "$rule" "$root$package_rule"; then
    echo "ok: in /etc: $name"
  else
    echo "FAILED: in /etc: $name: exit $rc, the rule in /etc $left (wanted: $want_left), printed:"
    sed 's/^/  | /' "$tmp/out"
    echo "  wanted:"
    printf '%s\n' "$want_out" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
done < "$tmp/cases"
exit $failures
