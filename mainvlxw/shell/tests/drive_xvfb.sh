#!/bin/bash
# Drives the product on a virtual X display: the preloader's picture, the
# main program's frame, a second preloader handing over a file, and Alt+F4.
#   xvfb-run -a -s "-screen 0 1024x768x24" mainvlxw/shell/tests/drive_xvfb.sh BIN_DIR OUT_DIR
set -u
bin=${1:?program directory}
out=${2:?output folder}
mkdir -p "$out"
export WINLAYER_HOME="$out/home" WINLAYER_DEBUG=1
mkdir -p "$WINLAYER_HOME"
echo "hello" > "$WINLAYER_HOME/REPORT.DAT"
cd "$WINLAYER_HOME"
"$bin/VLXW" > "$out/first.log" 2>&1 &
pre=$!
sleep 1.5
import -window root "$out/splash.png"
w=""
for _ in $(seq 100); do
  w=$(xdotool search --name "Tarso Velox Release 5" 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.1
done
[ -n "$w" ] || { echo "no frame"; kill $pre; exit 1; }
main=$(pgrep -P $pre || true)   # the main program, child of the preloader
sleep 1
import -window root "$out/frame.png"
# A second preloader hands the file to the running copy and ends.
"$bin/VLXW" REPORT.DAT > "$out/second.log" 2>&1
echo "second preloader ended: $?"
sleep 0.5
xdotool windowactivate --sync "$w" 2>/dev/null; xdotool mousemove 300 300; sleep 0.3
xdotool key alt+F4
for _ in $(seq 50); do [ -n "$main" ] && kill -0 $main 2>/dev/null || break; sleep 0.1; done
if [ -z "$main" ]; then echo "main program not found"
elif kill -0 $main 2>/dev/null; then echo "main program still runs"; kill $main
else echo "main program ended"; fi
wait $pre 2>/dev/null
cat "$out/first.log"
