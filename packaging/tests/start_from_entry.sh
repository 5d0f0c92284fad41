#!/bin/sh
# Starts the installed tool as a desktop starts it from its entry (by its
# Exec, from another folder: the entry sets none), and as a terminal starts
# the installed command, on an X server of its own, with German stored as the
# language: its window must appear under the entry's window class and it must
# find its German catalog. The program itself started from another folder must
# say that the catalog is missing, which shows the check sees the fault. GTK
# and GLib must print no critical or warning meanwhile.
# Usage: start_from_entry.sh DESKTOP_ENTRY PROGRAM [COMMAND...]
# Each wait ends at the event it needs; KEMRITH_WAIT_LIMIT (seconds, set by
# the build: longer under the sanitizers) only ends a run that hangs.
set -u
entry=$1
program=$2
shift 2
value() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exe=$(value Exec | sed 's/^"\(.*\)"$/\1/')
class=$(value StartupWMClass)
limit=${KEMRITH_WAIT_LIMIT:-300}
tmp=$(mktemp -d)
app=
xvfb=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# until CONDITION...: runs the condition every 0.1 s until it holds (true) or
# the limit has passed (false).
until_limit() {
  end=$(($(date +%s) + limit))
  until "$@"; do
    [ "$(date +%s)" -lt $end ] || return 1
    sleep 0.1
  done
}

# -noreset: the server must take the second start after the first client has gone.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
display_written() { [ -s "$tmp/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }
until_limit display_written
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$tmp/display")
XDG_CONFIG_HOME=$tmp/config
NO_AT_BRIDGE=1
export DISPLAY XDG_CONFIG_HOME NO_AT_BRIDGE
mkdir -p "$tmp/config/Tolvi" "$tmp/elsewhere"
printf 'CurrentLanguage=sz:de_DE\n' > "$tmp/config/Tolvi/Kemrith.conf"

# Whether the tool's window of the entry's class is mapped (or the tool ended).
mapped() {
  for id in $(xwininfo -root -tree 2>/dev/null |
              sed -n "s/^ *\(0x[0-9a-f]*\) \"Kemrith\": (\"$class\" .*/\1/p"); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      shown=yes
      return 0
    fi
  done
  ! kill -0 "$app" 2>/dev/null
}

failures=0
# run NAME COMMAND FOLDER WANT: WANT is "found" or "missing" (the catalog).
run() {
  name=$1 command=$2 folder=$3 want=$4
  (cd "$folder" && exec "$command") > /dev/null 2> "$tmp/err" &
  app=$!
  shown=no
  until_limit mapped
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=
  if grep -q "catalog" "$tmp/err"; then got=missing; else got=found; fi
  # GTK and GLib must have nothing to complain about on the way.
  if grep -qE -- "-(CRITICAL|WARNING) \*\*" "$tmp/err"; then quiet=no; else quiet=yes; fi
  if [ $shown = yes ] && [ $got = "$want" ] && [ $quiet = yes ]; then
    echo "ok: $name: window of class $class, catalog $got, no GTK criticals or warnings"
  else
    echo "FAILED: $name: window shown: $shown, catalog $got (wanted $want), quiet: $quiet"
    sed 's/^/  | /' "$tmp/err"
    failures=$((failures + 1))
  fi
}
run "from the desktop entry" "$exe" "$tmp/elsewhere" found
for command in "$@"; do
  run "the command $command, from a terminal elsewhere" "$command" "$tmp/elsewhere" found
done
run "the program itself from another folder" "$program" "$tmp/elsewhere" missing
exit $failures
