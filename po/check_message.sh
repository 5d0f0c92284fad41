#!/bin/sh
# Checks one message of a catalog; run by msgexec, which gives the English in
# $MSGEXEC_MSGID and the translation on standard input. Prints what is wrong
# and fails. Usage (through msgexec): check_message.sh KEYS_ERE
# Shell built-ins only where it can be: it runs once per message.
keys=$1
id=$MSGEXEC_MSGID
[ -z "$id" ] && exit 0  # the header
nl='
'
str=
first=1
while IFS= read -r line; do
  if [ $first -eq 1 ]; then str=$line; first=0; else str="$str$nl$line"; fi
done
[ $first -eq 0 ] && str="$str$nl"  # read saw a full line: it ended in \n
[ -n "$line" ] && { [ $first -eq 1 ] && str=$line || str="$str$line"; }
[ -z "$str" ] && exit 0  # untranslated: the statistics report it

status=0
fail() {
  printf '%s: %s\n  msgid:  %s\n  msgstr: %s\n' "${MSGEXEC_LOCATION:-?}" "$1" "$id" "$str"
  status=1
}
count=0
count_of() {  # count_of NEEDLE TEXT: sets count
  count=0
  rest=$2
  while :; do
    case $rest in
      *"$1"*) rest=${rest#*"$1"}; count=$((count + 1)) ;;
      *) break ;;
    esac
  done
}

# A key (resource name, language code, web address, bare format) is no word:
# it translates to itself or not at all.
case $id in
  *"$nl"*) ;;
  *) if [ "$str" != "$id" ] && printf '%s\n' "$id" | grep -Eq -f "$keys"; then
       fail "a key must translate to itself"
     fi ;;
esac
count_of "$nl" "$id"; lines_id=$count
count_of "$nl" "$str"
[ "$lines_id" -eq "$count" ] || fail "the line breaks (\\n) differ from the English"
case $id in *" ") case $str in *" ") ;; *) fail "the English ends with a blank" ;; esac ;; esac
case $id in *" ") ;; *) case $str in *" ") fail "the English ends with no blank" ;; esac ;; esac
count_of "&&" "$id"; amp_id=$count
count_of "&&" "$str"
[ "$amp_id" -eq "$count" ] || fail "the && (a shown ampersand) differ from the English"
exit $status
