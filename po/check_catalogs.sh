#!/bin/sh
# Checks the translation catalogs against the template.
# Usage: check_catalogs.sh [--strict] TEMPLATE.pot CATALOG.po...
# Always: each catalog is valid (msgfmt --check, with its format conversions),
# names its language, has no untranslated or fuzzy entry, and every entry keeps
# the English's line breaks, trailing blank, && and keys.
# --strict also wants every message of the template in every catalog.
set -u
here=$(cd "$(dirname "$0")" && pwd)
keys="$here/keys.ere"
strict=0
if [ "${1:-}" = "--strict" ]; then strict=1; shift; fi
pot=$1
shift
failed=0
problem() { echo "$1: $2"; failed=1; }

for po in "$@"; do
  code=$(basename "$po" .po)
  if ! msgfmt --check --output-file=/dev/null "$po"; then
    problem "$po" "not a valid catalog"
    continue
  fi
  grep -q "^\"Language: $code\\\\n\"" "$po" || problem "$po" "its header does not name language $code"
  stats=$(LC_ALL=C msgfmt --statistics --output-file=/dev/null "$po" 2>&1)
  case $stats in
    *fuzzy*|*untranslated*) problem "$po" "not all translated: $stats" ;;
  esac
  if ! msgexec --input="$po" sh "$here/check_message.sh" "$keys"; then
    problem "$po" "entries that do not keep the English's form (above)"
  fi
  if [ $strict -eq 1 ] && ! msgcmp "$po" "$pot"; then
    problem "$po" "messages of $(basename "$pot") missing"
  fi
done
[ $failed -eq 0 ] && echo "Catalogs complete and valid: $*"
exit $failed
