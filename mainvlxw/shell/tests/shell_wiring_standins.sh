#!/bin/bash
# shell_wiring_standins.sh PROGRAM SOURCE_DIR ARCHIVE...
# Prints the stand-ins the program runs on (weak definitions of the
# program's own sources that no library replaces), by owner, so anyone can
# see what still stands in. Fails when
#  - a weak definition of our sources lies outside a stand-in file
#    (standin_<owner>.cpp, or the older neighbours_*.cpp, *_standin.cpp);
#  - a stand-in is replaced in the program by its owner's real definition
#    but still kept (a lower library's own tests that link without the owner
#    get a test double instead: tests/doubles_*.cpp, vlx_test_doubles).
set -u
program=$1
source_dir=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The source of a symbol as a path inside the tree. The debug information
# names the tree the object was first compiled in: a shared compiler cache
# hands out objects compiled in another checkout, so the path is cut at the
# tree's own top-level directories rather than at $source_dir. Reads
# "symbol<TAB>path:line" and prints "symbol<TAB>relative path" for sources of
# the tree.
tops=$(cd "$source_dir" && ls -d */ | tr -d / | tr '\n' ' ')
tree_paths() {
  awk -F'\t' -v tops="$tops" '
    BEGIN { n = split(tops, t, " "); for (i = 1; i <= n; ++i) top[t[i]] = 1 }
    NF >= 2 {
      path = $2; sub(/:[0-9]*$/, "", path)
      m = split(path, part, "/"); k = 0
      for (i = 1; i <= m; ++i) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == ".." && k > 0) { --k; continue }
        seg[++k] = part[i]
      }
      for (i = 1; i <= k; ++i) if (seg[i] in top) break
      if (i > k) next
      rel = seg[i]; for (j = i + 1; j <= k; ++j) rel = rel "/" seg[j]
      print $1 "\t" rel
    }'
}

is_standin_file() {
  case "$(basename "$1")" in
    standin_*.cpp | neighbours_*.cpp | *_standin.cpp) return 0 ;;
  esac
  return 1
}

# Weak definitions of the program, with the file that defines them. Inline
# functions of headers are weak too: only definitions in .cpp files count,
# and a debug build emits template and class members there weak as well:
# a stand-in is a free function or variable.
nm -C -l --defined-only "$program" |
  awk -F'\t' '{ split($1, f, " "); if (f[2] != "W") next; name = substr($1, index($1, " W ") + 3); print name "\t" $2 }' |
  grep -E '\.cpp:[0-9]+$' | awk -F'\t' '$1 !~ /::|</' | tree_paths | sort -u >"$tmp/running"
status=0
while IFS=$'\t' read -r name file; do
  if ! is_standin_file "$file"; then
    echo "weak definition outside a stand-in file: $name ($file)" >&2
    status=1
  fi
done <"$tmp/running"

echo "Stand-ins the program runs on (owner: service):"
awk -F'\t' '{ n = split($2, p, "/"); f = p[n]; sub(/\.cpp$/, "", f); sub(/^standin_/, "", f); sub(/^neighbours_/, "", f); sub(/_standin$/, "", f); print "  " f ": " $1 }' "$tmp/running" | sort
echo "($(wc -l <"$tmp/running") stand-ins)"

# Stand-ins that their owner replaces in the program.
nm --defined-only "$program" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$tmp/strong"
for a in "$@"; do
  nm -l --defined-only "$a" 2>/dev/null | awk -F'\t' '{ split($1, f, " "); if (f[2] == "W" || f[2] == "V") print f[3] "\t" $2 }'
done | tree_paths | sort -u >"$tmp/archive_weak"
while IFS=$'\t' read -r mangled file; do
  is_standin_file "$file" || continue
  grep -qxF "$mangled" "$tmp/strong" || continue
  name=$(echo "$mangled" | c++filt)
  echo "stand-in kept although its owner is built (delete it, or make it a test double): $name ($file)" >&2
  status=1
done <"$tmp/archive_weak"
exit $status
