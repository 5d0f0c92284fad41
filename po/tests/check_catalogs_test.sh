#!/bin/sh
# The catalog check must catch the faults a translator makes: each case is a
# small catalog against a small template, with the verdict expected in the
# normal and the strict mode.
set -u
check="$(cd "$(dirname "$0")/.." && pwd)/check_catalogs.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/case"

header='msgid ""
msgstr ""
"Project-Id-Version: Kemrith test\n"
"PO-Revision-Date: 2026-01-01 00:00+0000\n"
"Last-Translator: Test\n"
"Language-Team: Test\n"
"Language: de_DE\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
'
cat > "$tmp/template.pot" <<POT
$header
msgid "Hello"
msgstr ""

msgid "Line one\nline two"
msgstr ""

msgid "Name: "
msgstr ""

msgid "Save && Exit"
msgstr ""

#, c-format
msgid "%d of %d"
msgstr ""
POT

good_entries='msgid "Hello"
msgstr "Hallo"

msgid "Line one\nline two"
msgstr "Zeile eins\nZeile zwei"

msgid "Name: "
msgstr "Name: "

msgid "Save && Exit"
msgstr "Speichern && Beenden"

#, c-format
msgid "%d of %d"
msgstr "%d von %d"
'

failures=0
# run NAME NORMAL STRICT ENTRIES [HEADER]: NORMAL and STRICT are pass or fail.
run() {
  name=$1 normal=$2 strict=$3 entries=$4 head=${5:-$header}
  po="$tmp/case/de_DE.po"
  printf '%s\n%s\n' "$head" "$entries" > "$po"
  for mode in normal strict; do
    want=$normal
    flag=
    if [ $mode = strict ]; then want=$strict; flag=--strict; fi
    if sh "$check" $flag "$tmp/template.pot" "$po" > "$tmp/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
      echo "FAILED: $name ($mode): expected $want, got $got"
      sed 's/^/  | /' "$tmp/out"
      failures=$((failures + 1))
    else
      echo "ok: $name ($mode): $got"
    fi
  done
}

replace() {  # replace FROM TO: the good entries with one line changed
  printf '%s' "$good_entries" | sed "s|$1|$2|"
}

run "complete catalog" pass pass "$good_entries"
run "a key translated to itself" pass pass "$good_entries
msgid \"IDR_LOGO\"
msgstr \"IDR_LOGO\"

msgid \"en_US\"
msgstr \"en_US\""
run "a message missing" pass fail "$(printf '%s' "$good_entries" | sed '1,3d')"
run "untranslated entry" fail fail "$(replace 'msgstr "Hallo"' 'msgstr ""')"
run "fuzzy entry" fail fail "#, fuzzy
$good_entries"
run "format conversion changed" fail fail "$(replace '%d von %d' '%s von %d')"
run "format conversion lost" fail fail "$(replace '%d von %d' '%d von vielen')"
run "line break lost" fail fail "$(replace 'Zeile eins\\nZeile zwei' 'Zeile eins, Zeile zwei')"
run "line break added" fail fail "$(replace '"Hallo"' '"Hal\\nlo"')"
run "trailing blank lost" fail fail "$(replace 'msgstr "Name: "' 'msgstr "Name:"')"
run "trailing blank added" fail fail "$(replace '"Hallo"' '"Hallo "')"
run "&& lost" fail fail "$(replace 'Speichern && Beenden' 'Speichern und Beenden')"
run "a resource name translated" fail fail "$good_entries
msgid \"IDR_LOGO\"
msgstr \"IDR_LOGO_DE\""
run "a language code translated" fail fail "$good_entries
msgid \"fr_FR\"
msgstr \"Französisch\""
run "the web address translated" fail fail "$good_entries
msgid \"http://www.example.com\"
msgstr \"http://www.example.de\""
run "a bare format translated" fail fail "$good_entries
msgid \"%s: %d\"
msgstr \"%s : %d\""
run "broken syntax" fail fail "$(replace 'msgstr "Hallo"' 'msgstr "Hallo')"
run "header of another language" fail fail "$good_entries" \
  "$(printf '%s' "$header" | sed 's/de_DE/fr_FR/')"

[ $failures -eq 0 ] && echo "All catalog check cases passed."
exit $failures
