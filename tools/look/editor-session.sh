#!/usr/bin/env bash
# Drives the editor under a virtual X display as a user would and leaves a screenshot of
# every step in OUT (default /tmp/sorvela-look): a new A4 template, a two-line label, a
# rectangle and a line, then move, resize, undo and redo, delete and undo, a right-click
# menu and a double-click text edit, with a font size chosen in the tool bar. Needs Xvfb, xdotool and ImageMagick (install-deps.sh).
# Positions assume the 1400 x 1000 screen it starts; look at the pictures, not the exit code.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${1:-/tmp/sorvela-look}
mkdir -p "$OUT"
export DISPLAY=:57
Xvfb "$DISPLAY" -screen 0 1400x1000x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $APP $XVFB 2>/dev/null || true' EXIT
sleep 1

shot() { sleep 0.6; import -window root "$OUT/$1.png"; }
drag() {
  xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); sleep 0.05
  done
  xdotool mouseup 1; sleep 0.8
}
tool() { xdotool mousemove "$1" 61 click 1; sleep 0.3; }

SORVELA_MESSAGE_LOG="$OUT/messages.log" build/bin/sorvela "2,0,,$OUT/look.tda,,,,,-" >"$OUT/program.log" 2>&1 &
APP=$!
sleep 3; shot 00-paper-dialog
xdotool key Return; sleep 2

tool 80;  drag 480 150 730 230
xdotool type --delay 20 "秋の音楽会"; xdotool key Return; xdotool type --delay 20 "2026年10月"
xdotool key Tab space; shot 01-label
xdotool mousemove 617 32 click 1; sleep 0.5; shot 01b-size-list
xdotool key --delay 50 Down Down Down Down Down Down Down Return; shot 01c-size-chosen
tool 399; drag 600 300 800 420; shot 02-rectangle
tool 703; drag 480 500 900 560; shot 03-line
drag 700 360 760 408; shot 04-moved
xdotool key ctrl+z; shot 05-undo
xdotool key ctrl+z; shot 06-redo
drag 860 468 940 520; shot 07-resized
xdotool key Delete; shot 08-deleted
xdotool key ctrl+z; shot 09-undeleted
xdotool mousemove 500 170 click 3; shot 10-label-menu
xdotool key Escape; sleep 0.3
xdotool mousemove 500 170 click --repeat 2 --delay 80 1; sleep 1
xdotool key ctrl+a; xdotool type --delay 20 "冬の演奏会"; xdotool key Tab space; shot 11-edited
xdotool key ctrl+z; shot 12-edit-undone
echo "screenshots in $OUT"
