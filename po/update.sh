#!/bin/sh
# Refreshes po/kemrith.pot from the tool's sources and merges it into the four
# catalogs. Run from anywhere; `--pot-only` leaves the catalogs alone;
# `--pot-to FILE` writes the template to FILE instead and touches nothing else.
#
# Keys that pass through the translation lookup without being words (resource
# names IDR_..., the language codes, the web address, bare format strings)
# stay out of the template: the lookup then returns them unchanged. Their
# patterns are in po/keys.ere.
set -eu

po_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$po_dir")
pot="$po_dir/kemrith.pot"
mode=${1:-}
if [ "$mode" = "--pot-to" ]; then
  pot=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
fi
languages="zh_CN zh_TW fr_FR de_DE"
version=$(sed -n 's/^project(Kemrith VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

# Setup is left out on purpose: its texts are fixed in the program.
rooms="app layout pages schedule shared recorder resources platform"

cd "$root"
files=$(mktemp)
raw=$(mktemp)
trap 'rm -f "$files" "$raw"' EXIT
for room in $rooms; do
  [ -d "$room" ] && find "$room" -type f \( -name '*.cpp' -o -name '*.h' \) -print
done | LC_ALL=C sort > "$files"

xgettext --language=C++ --from-code=UTF-8 \
  --keyword=_ --keyword=N_ --keyword=wxTRANSLATE --keyword=wxGetTranslation \
  --keyword=wxPLURAL:1,2 --keyword=wxGETTEXT_IN_CONTEXT:1c,2 \
  --keyword=wxTRANSLATE_IN_CONTEXT:1c,2 --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3 \
  --add-comments=TRANSLATORS: --package-name=Kemrith --package-version="$version" \
  --copyright-holder= --msgid-bugs-address=translations@kemrith.invalid \
  --files-from="$files" --output=- --force-po |
  sed -e 's/charset=CHARSET/charset=UTF-8/' \
      -e "1s/.*/# Kemrith's interface texts./" > "$raw"

msggrep --invert-match --msgid --extended-regexp --file="$po_dir/keys.ere" \
  --force-po --output-file="$pot" "$raw"
echo "Wrote $pot"

[ "$mode" = "--pot-only" ] || [ "$mode" = "--pot-to" ] && exit 0
for lang in $languages; do
  po="$po_dir/$lang.po"
  if [ -f "$po" ]; then
    msgmerge --quiet --update --backup=none "$po" "$pot"
  else
    msginit --no-translator --locale="$lang.UTF-8" --input="$pot" --output-file="$po"
  fi
  echo "Merged $po"
done
