#!/bin/bash
# shell_wiring_twins.sh PROGRAM OVERLOADS
# Fails when the program defines one free function name with two
# signatures. Layers that declared a neighbour's service themselves used to
# drift apart this way: the caller then reached a second function (often a
# stand-in) instead of failing to link. OVERLOADS lists, one per line, the
# names that are meant to be C++ overloads (distinct services that the
# product names alike); '#' starts a comment.
set -u
program=$1
overloads=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$overloads" | sort -u >"$tmp/allowed"
# Global text symbols of free functions: "Name(args)", no scope, no template.
# Inline functions of headers are emitted (weak) where they are not inlined,
# as in a debug build: only what a .cpp file defines is a service.
nm -C -l --defined-only "$program" |
  awk -F'\t' '{ split($1, f, " "); if (f[2] != "T" && f[2] != "W") next;
                 if ($2 != "" && $2 !~ /\.cpp:[0-9]+$/) next;
                 print substr($1, index($1, " " f[2] " ") + 3) }' |
  grep -E '^[A-Za-z_][A-Za-z0-9_]*\(' |
  sed 's/ \[clone .*\]$//' | sort -u >"$tmp/functions"
sed 's/(.*//' "$tmp/functions" | uniq -d >"$tmp/twins"
status=0
while read -r name; do
  if grep -qx "$name" "$tmp/allowed"; then continue; fi
  echo "one service, two signatures (declare it once, in its owner's header):" >&2
  grep -E "^${name}\(" "$tmp/functions" | sed 's/^/  /' >&2
  status=1
done <"$tmp/twins"
# A listed overload that no longer has two forms is stale.
while read -r name; do
  if ! grep -qx "$name" "$tmp/twins"; then
    echo "listed as an overload but defined once: $name (take it off the list)" >&2
    status=1
  fi
done <"$tmp/allowed"
exit $status
