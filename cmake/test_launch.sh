#!/bin/sh
# Runs one test with a home folder of its own: BASE/<test name>. Tests of one
# executable run in parallel, and the home folder holds the Windows directory
# (WIN.INI, VEVO5.INI), so sharing it would let one test read another's
# settings.
# usage: test_launch.sh BASE [NAME=VALUE...] PROGRAM [ARGS...]
base=$1
shift
name=list
for a in "$@"; do
  case "$a" in
    --gtest_filter=*) name=$(printf '%s' "${a#--gtest_filter=}" | tr '/*?:' '____') ;;
  esac
done
WINLAYER_HOME="$base/$name"
mkdir -p "$WINLAYER_HOME"
export WINLAYER_HOME
exec /usr/bin/env "$@"
