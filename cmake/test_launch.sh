#!/bin/sh
# Runs one test with a home folder of its own: BASE/<test name>. Tests of one
# executable run in parallel, and the home folder holds the Windows directory
# (WIN.INI, VEVO5.INI), so sharing it would let one test read another's
# settings. Each test also gets a desktop of its own (the programs it starts
# inherit it): on a shared desktop a window of a test running at the same
# time can take the activation, and with it the keys and clicks a test
# injects.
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
# Process numbers come round again within one run of the suite, and the
# clipboard store of a desktop (a folder named after it, beside its socket)
# outlives the programs that used it: a desktop made here starts with an
# empty clipboard, not with what an earlier test of the same number left.
if [ -z "$WINLAYER_DESKTOP" ]; then
  WINLAYER_DESKTOP=t$$
  for dir in "${XDG_RUNTIME_DIR:-/nonexistent}" "/tmp/vlxw-$(id -u)"; do
    [ -d "$dir/vlxw-clipboard-$WINLAYER_DESKTOP" ] && rm -rf -- "$dir/vlxw-clipboard-$WINLAYER_DESKTOP"
  done
fi
export WINLAYER_DESKTOP
exec /usr/bin/env "$@"
