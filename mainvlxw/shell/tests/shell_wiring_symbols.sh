#!/bin/bash
# shell_wiring_symbols.sh PROGRAM "ALLOWED" ARCHIVE...
# Fails when a function or variable that one of the archives defines strongly
# is still a weak definition in the linked program (a stand-in would then
# run in place of its real owner), and when two archives define one symbol
# strongly, except the mangled names in ALLOWED (known collisions that the
# program is linked around for now). Lists the stand-ins that win because no
# archive has an owner for them yet (not a failure).
set -u
program=$1
allowed=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Mangled names: the same name means the same function to the linker.
: >"$tmp/dups"
for a in "$@"; do
  nm --defined-only "$a" 2>/dev/null | awk '$2 ~ /^[WV]$/ {print $3}' >>"$tmp/weak"
  nm --defined-only "$a" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$tmp/one"
  [ -f "$tmp/strong" ] && comm -12 "$tmp/one" <(sort -u "$tmp/strong") >>"$tmp/dups"
  cat "$tmp/one" >>"$tmp/strong"
done
status=0
for s in $(sort -u "$tmp/dups"); do
  case " $allowed " in
    *" $s "*) echo "known collision, first definition linked: $(echo "$s" | c++filt)" ;;
    *) echo "defined strongly twice: $(echo "$s" | c++filt)" >&2; status=1 ;;
  esac
done
sort -u "$tmp/weak" >"$tmp/weak.s"
sort -u "$tmp/strong" >"$tmp/strong.s"
comm -12 "$tmp/weak.s" "$tmp/strong.s" >"$tmp/owned"
nm --defined-only "$program" | awk '$2 ~ /^[WVwv]$/ {print $3}' | sort -u >"$tmp/prog_weak"

if [ ! -s "$tmp/strong.s" ] || [ ! -s "$tmp/weak.s" ]; then
  echo "no definitions found: the archives were not read" >&2
  exit 1
fi
# The stand-ins the engine names for the scheduler and recalculation: their
# owners exist, so the program must have them strong.
for s in _Z11RequestTaskt g_recalcBackground g_recalcDeadline; do
  if ! nm --defined-only "$program" | awk -v s="$s" '$3 == s && $2 ~ /^[TDB]$/ {f=1} END {exit !f}'; then
    echo "not strong in the program: $(echo "$s" | c++filt)" >&2
    status=1
  fi
done
lost=$(comm -12 "$tmp/owned" "$tmp/prog_weak")
echo "stand-ins replaced by their owners: $(wc -l <"$tmp/owned")"
if [ -n "$lost" ]; then
  echo "stand-ins that still win over a strong owner:" >&2
  echo "$lost" | c++filt >&2
  status=1
fi
# Weak definitions of the archives that no archive owns (information only;
# template and inline instances are weak by nature and left out).
comm -23 "$tmp/weak.s" "$tmp/strong.s" | comm -12 - "$tmp/prog_weak" | c++filt |
  grep -v -e '^std::' -e '^typeinfo' -e '^vtable' -e '^guard variable' -e '<' -e '::' -e '^operator' \
    >"$tmp/unowned" || true
echo "stand-ins without an owner yet: $(wc -l <"$tmp/unowned")"
sed 's/^/  /' "$tmp/unowned"
exit $status
