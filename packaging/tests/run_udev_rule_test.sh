#!/bin/sh
# The udev rule that ./scripts/run copies for a development build, tried in
# scratch roots (KEMRITH_SYSTEM_ROOT): without udev nothing is copied; with
# udev the copy goes to /etc/udev/rules.d with a first line that names it
# and the checksum of the rule, once (a rerun leaves it alone), replacing a
# plain copy that older scripts left; where udev's own folder holds a rule
# of that name (the Debian package's), nothing is copied, and one that
# differs from the tree's is named. Usage: run_udev_rule_test.sh SOURCE_DIR
set -u
src=$1
rule=$src/platform/storage/70-kemrith.rules
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# copy_rule ROOT: the script's step, as ./scripts/run takes it.
copy_rule() {
  KEMRITH_SYSTEM_ROOT=$1 bash -c '. "$1/scripts/common.sh" && . "$1/scripts/udev_rule.sh" &&
                                  install_udev_rule' sh "$src"
}
fake_program() { mkdir -p "$(dirname "$1")" && printf '#!/bin/sh\n' > "$1" && chmod +x "$1"; }
etc_rule=/etc/udev/rules.d/70-kemrith.rules
installing="Installing the udev rule for the recorder:"

# case | the root before (space-separated: udevadm at PATH, rule or old
# rule or other rule at PATH) | what the step prints, %R for the root |
# what /etc then holds: the copy, or nothing, or the old rule
cases="
no udev|-|udev is not installed: the recorder's udev rule is not copied.|nothing
udev|udevadm:/usr/bin/udevadm|$installing %R$etc_rule|copy
udev with /bin only|udevadm:/bin/udevadm|$installing %R$etc_rule|copy
a plain copy of older scripts|udevadm:/usr/bin/udevadm rule:$etc_rule|$installing %R$etc_rule|copy
the package's rule|udevadm:/bin/udevadm rule:/usr/lib/udev/rules.d/70-kemrith.rules||nothing
the package's rule under /lib|udevadm:/bin/udevadm rule:/lib/udev/rules.d/70-kemrith.rules||nothing
the package's rule of another version|udevadm:/bin/udevadm other:/usr/lib/udev/rules.d/70-kemrith.rules|udev has the installed rule /usr/lib/udev/rules.d/70-kemrith.rules, which differs from this tree's: left as it is.|nothing"
n=0
echo "$cases" | grep . > "$tmp/cases"
while IFS='|' read -r name before want_out want_etc; do
  n=$((n + 1))
  before_failures=$failures
  root=$tmp/root$n
  mkdir -p "$root"
  for item in $before; do
    path=${item#*:}
    case $item in
      udevadm:*) fake_program "$root$path" ;;
      rule:*) mkdir -p "$(dirname "$root$path")" && cp "$rule" "$root$path" ;;
      other:*) mkdir -p "$(dirname "$root$path")" && echo '# another rule' > "$root$path" ;;
    esac
  done
  out=$(copy_rule "$root" 2>&1)
  rc=$?
  want_out=$(printf '%s' "$want_out" | sed "s|%R|$root|g")
  [ $rc -eq 0 ] || fail "$name: the step fails (exit $rc): $out"
  [ "$out" = "$want_out" ] || fail "$name: the step prints '$out', not '$want_out'"
  case $want_etc in
    nothing)
      [ ! -e "$root/etc/udev/rules.d" ] || fail "$name: something was copied to /etc/udev/rules.d" ;;
    copy)
      head -n 1 "$root$etc_rule" | grep -q "^# Copied here by Kemrith's ./scripts/run;" ||
        fail "$name: the copy's first line does not say where it comes from"
      sum=$(sha256sum < "$rule" | cut -d ' ' -f 1)
      head -n 1 "$root$etc_rule" | grep -qF "(sha256 $sum)." ||
        fail "$name: the copy's first line does not hold the rule's checksum"
      tail -n +2 "$root$etc_rule" | cmp -s - "$rule" || fail "$name: the copy's rule is not the tree's"
      [ "$(stat -c %a "$root$etc_rule")" = 644 ] || fail "$name: the copy's mode is not 644"
      # Unchanged, a rerun copies nothing and says nothing.
      touch -d '2001-01-01' "$root$etc_rule"
      out=$(copy_rule "$root" 2>&1)
      [ -z "$out" ] || fail "$name: a rerun prints '$out'"
      [ "$(stat -c %Y "$root$etc_rule")" = "$(date -d '2001-01-01' +%s)" ] ||
        fail "$name: a rerun copies the rule again" ;;
  esac
  [ $failures -eq "$before_failures" ] && echo "ok: $name"
done < "$tmp/cases"
exit $failures
