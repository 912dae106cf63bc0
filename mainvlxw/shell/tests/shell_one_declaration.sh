#!/bin/bash
# shell_one_declaration.sh SOURCE_ROOT
# Fails when a source file declares, for itself, a function that another
# source file defines. A service is declared once, in its owner's header: a
# caller's own copy of the declaration can drift from the definition in its
# return type, which no linker sees (the call then reads a value the callee
# never gives).
set -u
root=$1
cd "$root" || exit 2
find mainvlxw -name '*.cpp' -not -path '*/tests/*' -not -path '*/fuzz/*' -print0 | sort -z |
  xargs -0 awk '
    FNR == 1 { anon = 0 }
    /^namespace[[:space:]]*\{/ { anon = 1; next }
    /^\}[[:space:]]*\/\/[[:space:]]*namespace/ { anon = 0; next }
    anon || /^[[:space:]#\/]/ || /^(static|typedef|using|return|friend|template|struct|class|enum)[[:space:]]/ { next }
    {
      line = $0
      sub(/[[:space:]]*\/\/.*$/, "", line)
      sub(/^(VLX_STANDIN\([a-z]+\)|VLX_TEST_DOUBLE|__attribute__\(\(weak\)\))[[:space:]]+/, "", line)
      if (match(line, /[A-Za-z_][A-Za-z0-9_]*\(/) == 0) next
      head = substr(line, 1, RSTART - 1)
      name = substr(line, RSTART, RLENGTH - 1)
      if (head !~ /[A-Za-z0-9_*&>][[:space:]*&]+$/ || head ~ /[=(]/) next
      if (line ~ /\)[[:space:]]*(const[[:space:]]*)?(__attribute__\(\([a-z]+\)\)[[:space:]]*)?;$/) {
        declared[name] = declared[name] " " FILENAME
      } else if (line ~ /\{[[:space:]]*(\}[[:space:]]*)?$/ || line ~ /\)[[:space:]]*$/ || line ~ /,$/) {
        defined[name] = defined[name] " " FILENAME
      }
    }
    END {
      bad = 0
      for (name in declared) {
        if (!(name in defined)) continue
        n = split(declared[name], ds, " ")
        for (i = 1; i <= n; ++i) {
          if (index(defined[name] " ", " " ds[i] " ") == 0) {
            printf "%s declares %s, defined in%s: declare it once, in its owner'"'"'s header\n", ds[i], name, defined[name] > "/dev/stderr"
            bad = 1
          }
        }
      }
      exit bad
    }'
