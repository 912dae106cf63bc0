#!/bin/sh
# A desktop the test launcher makes is named after the test's process and
# starts with an empty clipboard, even where an earlier process of the same
# number left its clipboard store behind. Both steps exec, so the number
# stays the same from the planting to the check.
# usage: test_launch_test.sh LAUNCHER BASE
launch=$1
base=$2
stores() {
  for dir in "${XDG_RUNTIME_DIR:-}" "/tmp/vlxw-$(id -u)"; do
    [ -n "$dir" ] && [ -d "$dir" ] && printf '%s\n' "$dir/vlxw-clipboard-$1"
  done
}
case "$3" in
  check)
    [ "$WINLAYER_DESKTOP" = "t$$" ] || { echo "desktop $WINLAYER_DESKTOP is not t$$"; exit 1; }
    for s in $(stores "$WINLAYER_DESKTOP"); do
      [ -e "$s" ] && { echo "stale clipboard store $s"; exit 1; }
    done
    exit 0 ;;
  plant)
    for s in $(stores "t$$"); do
      mkdir -p "$s" && printf 'fmt 1 0\n' >"$s/state" || exit 1
    done
    unset WINLAYER_DESKTOP
    exec sh "$launch" "$base" sh "$0" "$launch" "$base" check ;;
esac
mkdir -p "$base" || exit 1
exec sh "$0" "$launch" "$base" plant
