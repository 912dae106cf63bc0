#!/bin/bash
# Drives user_demo on a virtual X display with real key events (xdotool)
# and keeps the frame's picture:
#   xvfb-run -a -s "-screen 0 1024x768x24" platform/user/demo/drive_xvfb.sh BIN_DIR OUT.png
# Alt, W, C chooses Window > Cascade; F12 makes the demo save and end.
set -u
bin=${1:?program directory}
out=${2:?png path}
"$bin/user_demo" --children 3 --save-on-f12 "$out" &
pid=$!
w=""
for _ in $(seq 50); do
  w=$(xdotool search --name "Layer Demo" 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.1
done
[ -n "$w" ] || { kill $pid; exit 1; }
xdotool mousemove 300 300
sleep 0.2
for k in alt w c; do xdotool key $k; sleep 0.2; done
xdotool key F12
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill $pid 2>/dev/null
wait $pid
