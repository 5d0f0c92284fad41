#!/bin/sh
# The README's instructions, tried as a user reads them:
# - its Requirements name every package scripts/common.sh installs for the
#   build, and every -dev package it installs for the tests and benchmarks
#   (a default configure builds them);
# - the two ways of installing stand apart, each with its removal, and the
#   removal it gives for `cmake --install` leaves a scratch prefix as it was
#   before the install (its own folders and files stay, nothing else does);
# - its removal of the udev rule that ./scripts/run copies removes it;
# - its commands that register Wine's opener make it the desktop's opener
#   of .msi files (with a fake wine and its entry, in a scratch home);
# - it says that dates need the language's locale;
# - it and the manual pages say what a user looks up: how Setup is started
#   and on what, where the options file is, what runs as root (a table of
#   facts, each found in one paragraph, so that rewording and rewrapping
#   keep it found).
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR UDEV_RULES_DIR
set -u
src=$1
build=$2
rules_dir=$3
readme=$src/README.md
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# section TITLE: the README's section of that title, without its heading.
section() { awk -v t="## $1" '$0 == t { on = 1; next } /^## / { on = 0 } on' "$readme"; }
# blocks: the fenced blocks of standard input, each ended by a line "----".
blocks() { awk '/^```/ { if (on) print "----"; on = !on; next } on'; }

# Requirements.
section Requirements > "$tmp/requirements"
packages=$(bash -c '. "$1/scripts/common.sh" && printf "%s\n" "${BUILD_PKGS[@]}" &&
                    printf "%s\n" "${TEST_PKGS[@]}" | grep -- "-dev$"' sh "$src" | sort -u)
[ -n "$packages" ] || fail "no packages read from scripts/common.sh"
for p in $packages; do
  grep -qwF -- "$p" "$tmp/requirements" || fail "Requirements do not name $p"
done

# Installing: no block runs both ways; each way says how it is removed.
section Installing > "$tmp/installing"
blocks < "$tmp/installing" | awk '
  /^----$/ { if (i && a) bad = 1; i = a = 0; next }
  /cmake --install/ { i = 1 }
  /apt install/ { a = 1 }
  END { exit bad }' || fail "one block of Installing installs both the package and cmake --install"
grep -q "apt \(remove\|purge\) kemrith" "$tmp/installing" ||
  fail "Installing does not say how the package is removed"
# block TEXT: the first fenced block of standard input that holds TEXT.
block() { blocks | awk -v t="$1" '/^----$/ { if (index(b, t)) { printf "%s", b; exit } b = ""; next }
                                  { b = b $0 "\n" }'; }
# As the README gives them: without sudo, for this build folder.
block install_manifest.txt < "$tmp/installing" | sed -e 's/^sudo //' -e "s|build/|$build/|" > "$tmp/removal"
if ! grep -q install_manifest.txt "$tmp/removal"; then
  fail "Installing does not say how an install by cmake --install is removed"
elif [ "${rules_dir#/}" != "$rules_dir" ]; then
  # An install into a scratch prefix would put the rule into this machine's
  # udev folder.
  echo "not tried: the removal, with the udev rule configured for $rules_dir"
else
  # For a scratch prefix: the removal leaves it as it was before the
  # install, folders of its own and another program's file included.
  prefix=$tmp/prefix
  # case | installs | what is there before (folders, then a file)
  printf '%s\n' "a prefix made by the install|1|" \
    "a prefix with folders and a file of its own|1|bin share/applications share/man bin/other" \
    "one install over another|2|" > "$tmp/removal_cases"
  while IFS='|' read -r name installs own; do
    rm -rf "$prefix"
    for p in $own; do
      case $p in
        */other) : > "$prefix/$p" ;;
        *) mkdir -p "$prefix/$p" ;;
      esac
    done
    (find "$prefix" 2>/dev/null | sort) > "$tmp/before"
    i=0
    while [ $i -lt "$installs" ] &&
          cmake --install "$build" --prefix "$prefix" < /dev/null > "$tmp/install.log" 2>&1; do
      i=$((i + 1))
    done
    if [ $i -lt "$installs" ]; then
      sed 's/^/  | /' "$tmp/install.log"
      fail "$name: cmake --install into a scratch prefix failed"
      continue
    fi
    if ! sh -e "$tmp/removal" < /dev/null > "$tmp/removal.log" 2>&1; then
      sed 's/^/  | /' "$tmp/removal.log"
      fail "$name: the removal failed"
    fi
    (find "$prefix" 2>/dev/null | sort) > "$tmp/after"
    if cmp -s "$tmp/before" "$tmp/after"; then
      echo "ok: the removal of cmake --install: $name"
    else
      diff "$tmp/before" "$tmp/after" | sed 's/^/  | /'
      fail "$name: the removal does not leave the prefix as it was before the install"
    fi
  done < "$tmp/removal_cases"
  rm -rf "$prefix"
fi

# The removal of what ./scripts/run put on the system, in a scratch root
# where it made its copy of the udev rule, with a fake udevadm.
etc_rule=/etc/udev/rules.d/70-kemrith.rules
section "Quick start" | block "$etc_rule" > "$tmp/dev_removal"
if ! [ -s "$tmp/dev_removal" ]; then
  fail "Quick start does not say how the udev rule that ./scripts/run copies is removed"
else
  root=$tmp/root
  mkdir -p "$root/usr/bin" "$tmp/fake"
  printf '#!/bin/sh\necho "udevadm $*" >> "%s"\n' "$tmp/udevadm_calls" > "$tmp/fake/udevadm"
  chmod +x "$tmp/fake/udevadm"
  cp "$tmp/fake/udevadm" "$root/usr/bin/udevadm"
  KEMRITH_SYSTEM_ROOT=$root bash -c '. "$1/scripts/common.sh" && . "$1/scripts/udev_rule.sh" &&
                                     install_udev_rule' sh "$src" > /dev/null
  [ -f "$root$etc_rule" ] || fail "./scripts/run's step made no copy of the rule in a scratch root"
  sed -e 's/^sudo //' -e "s|/etc/|$root/etc/|g" "$tmp/dev_removal" > "$tmp/dev_removal.sh"
  if ! PATH="$tmp/fake:$PATH" sh -e "$tmp/dev_removal.sh" > "$tmp/dev_removal.log" 2>&1; then
    sed 's/^/  | /' "$tmp/dev_removal.log"
    fail "the README's removal of ./scripts/run's udev rule fails"
  fi
  [ ! -e "$root$etc_rule" ] || fail "the README's removal leaves ./scripts/run's copy of the udev rule"
  grep -qx "udevadm control --reload-rules" "$tmp/udevadm_calls" 2>/dev/null ||
    fail "the README's removal of ./scripts/run's udev rule does not have udev reload its rules"
fi

# Registering Wine's opener for Setup, in a scratch home with a fake wine.
section "Setup and the installer package" | blocks | grep -v '^----$' > "$tmp/register"
example=/usr/share/doc/wine/examples/wine.desktop
if ! grep -qF "$example" "$tmp/register"; then
  fail "the README does not say how to register Wine's opener ($example)"
elif ! command -v gio > /dev/null 2>&1; then
  fail "gio (libglib2.0-bin) is missing: the registration cannot be tried"
else
  mkdir -p "$tmp/home" "$tmp/bin" "$tmp/examples"
  printf '#!/bin/sh\n' > "$tmp/bin/wine"
  chmod +x "$tmp/bin/wine"
  # The lines of Debian's example that matter here.
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Wine Windows Program Loader' \
    'Exec=wine start /unix %f' 'MimeType=application/x-ms-dos-executable;application/x-msi;' \
    'NoDisplay=true' > "$tmp/examples/wine.desktop"
  sed "s|$example|$tmp/examples/wine.desktop|" "$tmp/register" > "$tmp/register.sh"
  run() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS \
      -u XDG_CURRENT_DESKTOP HOME="$tmp/home" PATH="$tmp/bin:$PATH" "$@"
  }
  if ! run sh -e "$tmp/register.sh" > "$tmp/register.log" 2>&1; then
    sed 's/^/  | /' "$tmp/register.log"
    fail "the README's registration of Wine's opener fails"
  fi
  default=$(run gio mime application/x-msi 2>&1 | grep -i "default application")
  case "$default" in
    *wine.desktop*) ;;
    *) fail "after the README's registration the opener of .msi files is not Wine's: $default" ;;
  esac
fi

# Dates and the system's locales.
section "What it does not do" | grep -q "locale is generated" ||
  fail "the README does not say that dates follow the language only where its locale is generated"

# What a user looks up. paragraphs FILE: each paragraph of the README or of a
# manual page's source on one line, after its section's title and a tab,
# without the markup that can split a phrase.
paragraphs() {
  case $1 in
    *.md) awk '
      function put() { if (p != "") print s "\t" p; p = "" }
      /^## / { put(); s = substr($0, 4); next }
      /^[ \t]*$/ || /^```/ { put(); next }
      { gsub(/`/, ""); p = p (p == "" ? "" : " ") $0 }
      END { put() }' "$1" ;;
    *) awk '
      function put() { if (p != "") print s "\t" p; p = "" }
      /^\.\\"/ { next }
      /^\.SH / { put(); s = substr($0, 5); gsub(/"/, "", s); next }
      /^\.(PP|LP|P|TP|SS)( |$)/ { put(); next }
      { if (sub(/^\.[A-Z]+ */, "")) gsub(/"/, "")
        gsub(/\\f[BIRP]|\\%|\\&/, ""); gsub(/\\-/, "-")
        p = p (p == "" ? "" : " ") $0 }
      END { put() }' "$1" ;;
  esac
}
# The package Setup runs without an argument.
package=$(sed -n 's/.*kDefaultPackageName = "\(.*\)";.*/\1/p' "$src/setup/setup_command.h")
[ -n "$package" ] || fail "no package name read from setup/setup_command.h"
package_re=$(printf '%s' "$package" | sed 's/[.]/[.]/g')
# document | the sections it says it in (titles or their beginnings, ";"
# between, "*" for all) | the fact | what one paragraph there holds (EREs,
# " && " between)
cat > "$tmp/facts" <<'EOF'
README.md|Setup|that Setup runs @package@ of the folder it is started in|@package@ && [Ff]older|[Dd]irectory && start
README.md|Setup|that Setup runs the package its one argument names|argument && name
README.md|Setup|that an absolute name is still joined to the folder|[Aa]bsolute && [Ff]older|[Dd]irectory
README.md|Setup|where the installer package comes from (not from here)|Windows Installer && repository
README.md|Setup;What it does not do|that Setup does not look whether the package is there|package && missing|exists|is there
README.md|*|where the options file is ($XDG_CONFIG_HOME, else ~/.config)|Kemrith[.]conf && XDG_CONFIG_HOME && ~/[.]config
README.md|*|that in a root shell the commands are typed without sudo|root && without && sudo
kemrith-setup.1|ENVIRONMENT;DESCRIPTION|that the opener's command is looked up on PATH|(^|[^A-Z_])PATH([^A-Z_]|$)
kemrith-setup.1|DESCRIPTION;OPTIONS|that Setup does not check that the package exists|package && exist|missing && not
kemrith-setup.1|OPTIONS;DESCRIPTION|that an absolute name is joined to the working directory|[Aa]bsolute && working directory|folder
kemrith.1|ENVIRONMENT|that XDG_CONFIG_HOME counts when it is a full path|XDG_CONFIG_HOME && (full|absolute) path
kemrith.1|ENVIRONMENT|that without XDG_CONFIG_HOME the file is under $HOME/.config|(^|[^A-Z_])HOME([^A-Z_]|$) && [.]config
EOF
while IFS='|' read -r doc where fact want; do
  case $want in *@package@*) [ -n "$package" ] || continue ;; esac
  case $doc in
    README.md) file=$readme name="the README" ;;
    *) file=$src/packaging/$doc.in name="${doc%.1}(1)" ;;
  esac
  case $where in
    '*') at= ;;
    *) at=" (in $(printf '%s' "$where" | sed 's/;/ or /g'))" ;;
  esac
  fact=$(printf '%s' "$fact" | sed "s|@package@|$package|g")
  want=$(printf '%s' "$want" | sed "s|@package@|$package_re|g")
  paragraphs "$file" | WHERE=$where WANT=$want awk -F '\t' '
    BEGIN { n = split(ENVIRON["WANT"], w, / && /); k = split(ENVIRON["WHERE"], s, /;/) }
    { for (i = 1; i <= k; i++) if (s[i] == "*" || index($1, s[i]) == 1) break
      if (i > k) next
      for (i = 1; i <= n; i++) if ($2 !~ w[i]) next
      found = 1; exit }
    END { exit !found }' || fail "$name does not say $fact$at"
done < "$tmp/facts"

[ $failures -eq 0 ] && echo "ok: the README's requirements, installs and registration; its and the manual pages' facts"
exit $failures
