#!/bin/sh
# Makes the Debian package from the build as the README says (cpack) and
# checks it as a distribution would: lintian reports nothing at all (no
# error, warning or info), the package holds the command, the program, its
# catalogs, manual pages, copyright and changelog, recommends udev and the
# font with the Chinese glyphs, and purging it leaves no file behind. The
# purge check installs and purges the package with dpkg in a scratch root
# (its maintainer script runs there, told by DPKG_ROOT to leave this
# machine's udev alone), so the machine's own package database is never
# touched. That root has udev and the copy of the rule that ./scripts/run
# makes, which would hide the package's: installing the package removes it,
# ./scripts/run then copies nothing, and the purge leaves the root as it was
# without it. Usage: debian_package_test.sh SOURCE_DIR BUILD_DIR VERSION
# Exit 77 (skipped) when lintian is missing.
set -u
src=$1
build=$2
version=$3
if ! command -v lintian >/dev/null 2>&1; then
  echo "SKIPPED: lintian is not installed (scripts/common.sh lists it in TEST_PKGS)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! (cd "$build" && cpack -G DEB -B "$tmp/out") > "$tmp/cpack.log" 2>&1; then
  sed 's/^/  | /' "$tmp/cpack.log"
  fail "cpack could not make the package"
  exit 1
fi
deb=$(ls "$tmp"/out/*.deb)
echo "package: $(basename "$deb")"

# lintian: every tag up to info level fails the test.
lintian --display-info "$deb" > "$tmp/lintian" 2> "$tmp/lintian.err"
if grep -q '^[EWI]: ' "$tmp/lintian"; then
  sed 's/^/  | /' "$tmp/lintian"
  fail "lintian reports tags"
elif grep -v 'running with root privileges' "$tmp/lintian.err" | grep -q .; then
  sed 's/^/  | /' "$tmp/lintian.err"
  fail "lintian did not run cleanly"
else
  echo "ok: lintian reports nothing"
fi

# The contents and the control fields.
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$tmp/contents"
for f in ./usr/bin/kemrith ./usr/bin/kemrith-setup ./usr/libexec/kemrith/kemrith \
         ./usr/share/kemrith/lang/de_DE/de_DE.mo ./usr/share/kemrith/lang/zh_TW/zh_TW.mo \
         ./usr/share/applications/kemrith.desktop ./usr/lib/udev/rules.d/70-kemrith.rules \
         ./usr/share/man/man1/kemrith.1.gz ./usr/share/man/man1/kemrith-setup.1.gz \
         ./usr/share/doc/kemrith/copyright ./usr/share/doc/kemrith/changelog.gz; do
  grep -qx "$f" "$tmp/contents" || fail "the package lacks $f"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in udev fonts-droid-fallback; do
  echo "$recommends" | tr ',' '\n' | sed 's/^ *//' | grep -qx "$p" ||
    fail "the package does not recommend $p (Recommends: $recommends)"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
mkdir "$tmp/data"
dpkg-deb -x "$deb" "$tmp/data"
# The override of lintian's fortify tag says why each plain call of a
# function with a checked variant is there: every such call is named in it.
hardened=/usr/share/lintian/data/binaries/hardened-functions
override=$tmp/data/usr/share/lintian/overrides/kemrith
if [ -r "$hardened" ] && [ -r "$override" ]; then
  grep -v '^#' "$hardened" | grep . > "$tmp/hardened"
  nm -D --undefined-only "$tmp/data/usr/libexec/kemrith/kemrith" |
    awk '{ sub(/@.*/, "", $2); print $2 }' | grep -xFf "$tmp/hardened" > "$tmp/plain_calls"
  for f in $(cat "$tmp/plain_calls"); do
    grep '^#' "$override" | grep -qw "$f" ||
      fail "the program calls $f, which the lintian override's comment does not name"
  done
else
  fail "no lintian override in the package, or no lintian list of checked functions"
fi
top=$(gzip -dc "$tmp/data/usr/share/doc/kemrith/changelog.gz" | head -n 1)
case "$top" in
  "kemrith ($version) "*) ;;
  *) fail "the changelog's latest entry is not for $version: $top" ;;
esac

# Install and purge in a scratch root, as root or under fakeroot.
as_root=
if [ "$(id -u)" -ne 0 ]; then
  if command -v fakeroot >/dev/null 2>&1; then as_root=fakeroot; else
    echo "SKIPPED: the purge check needs root or fakeroot"; exit 77
  fi
fi
root=$tmp/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: > "$admin/status"
: > "$admin/available"
scratch_dpkg() {
  $as_root dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends \
    --force-not-root "$@" > "$tmp/dpkg.log" 2>&1 || { sed 's/^/  | /' "$tmp/dpkg.log"; return 1; }
}
listing() { (cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' \
               ! -path './var/lib/dpkg/*' | sort); }
# udev, as ./scripts/run sees it, and the copy of the rule it makes.
etc_rule=./etc/udev/rules.d/70-kemrith.rules
mkdir -p "$root/usr/bin"
printf '#!/bin/sh\n' > "$root/usr/bin/udevadm"
chmod +x "$root/usr/bin/udevadm"
copy_rule() {
  KEMRITH_SYSTEM_ROOT=$root bash -c '. "$1/scripts/common.sh" && . "$1/scripts/udev_rule.sh" &&
                                     install_udev_rule' sh "$src" > "$tmp/copy.log" 2>&1 ||
    { sed 's/^/  | /' "$tmp/copy.log"; fail "./scripts/run's copy of the rule failed"; }
}
copy_rule
[ -f "$root/$etc_rule" ] || fail "./scripts/run made no copy of the rule in the scratch root"
listing | grep -vxF "$etc_rule" > "$tmp/before"
if ! scratch_dpkg --install "$deb"; then
  fail "dpkg could not install the package in the scratch root"
else
  listing > "$tmp/installed"
  [ -x "$root/usr/bin/kemrith" ] || fail "the scratch install has no kemrith command"
  if [ -e "$root/$etc_rule" ]; then
    sed 's/^/  | /' "$tmp/dpkg.log"
    fail "after installing the package, ./scripts/run's copy of the rule still hides the package's"
  fi
  copy_rule
  [ ! -e "$root/$etc_rule" ] || fail "./scripts/run copies the rule over the package's"
  if ! scratch_dpkg --purge kemrith; then
    fail "dpkg could not purge the package"
  else
    listing > "$tmp/left"
    if ! cmp -s "$tmp/before" "$tmp/left"; then
      diff "$tmp/before" "$tmp/left" | sed 's/^/  | /'
      fail "purging did not leave the scratch root as it was before the install"
    else
      echo "ok: install and purge in a scratch root: $(wc -l < "$tmp/installed") paths, ./scripts/run's copy of the rule removed, none left"
    fi
  fi
fi
exit $failures
