#!/bin/sh
# The committed kemrith.pot must hold what the sources give now: otherwise a
# text was added without a translation (run po/update.sh). Only the messages
# count: where a text sits (file, line, order) changes with every edit of the
# code around it and is no reason to refresh the catalogs.
set -u
po_dir="$(cd "$(dirname "$0")/.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh "$po_dir/update.sh" --pot-to "$tmp/fresh.pot" > /dev/null || exit 1
messages() {  # messages POT OUT: the messages alone, sorted
  msgcat --no-location --sort-output --no-wrap "$1" | grep -v '^"POT-Creation-Date:' > "$2"
}
messages "$po_dir/kemrith.pot" "$tmp/committed"
messages "$tmp/fresh.pot" "$tmp/fresh"
if ! diff -u "$tmp/committed" "$tmp/fresh"; then
  echo "po/kemrith.pot is out of date: run po/update.sh and translate the new texts."
  exit 1
fi
echo "po/kemrith.pot is up to date."
