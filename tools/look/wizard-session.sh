#!/usr/bin/env bash
# Drives the wizard under a virtual X display as a user would and leaves a screenshot of
# every step in OUT (default /tmp/sorvela-wizard): the choice screen, each category, a
# card opened for editing, a title typed and seen on the label, back to the choice screen
# (answering the save question), and a print from a card.
#   tools/look/wizard-session.sh BUILD_DIR HOME_DIR [OUT] [SCALE]
# HOME_DIR is a program folder (settings/, Template/Disc, Template/Cover); SCALE 2 runs the
# window at 200 % on a screen twice as large. Positions are in the window's logical pixels.
set -euo pipefail
BUILD=$1
HOME_DIR=$2
OUT=${3:-/tmp/sorvela-wizard}
SCALE=${4:-1}
mkdir -p "$OUT"
DOCS=$(mktemp -d)
export DISPLAY=:58
Xvfb "$DISPLAY" -screen 0 $((1280 * SCALE))x$((1024 * SCALE))x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $APP $XVFB 2>/dev/null || true; rm -rf "$DOCS"' EXIT
sleep 1
shot() { sleep 0.8; import -window root "$OUT/$1.png"; }
at() { xdotool mousemove $(($1 * SCALE)) $(($2 * SCALE)); sleep 0.3; }
press() { at "$1" "$2"; xdotool click 1; sleep 0.8; }

QT_SCALE_FACTOR=$SCALE SORVELA_HOME=$HOME_DIR SORVELA_DOCUMENTS=$DOCS "$BUILD/bin/sorvela" >"$OUT/program.log" 2>&1 &
APP=$!
sleep 3
WIN=$(xdotool search --name '^Sorvela' | head -1)
xdotool windowmove "$WIN" 0 0; sleep 0.5
shot 00-start
at 540 115; shot 01-hover-disc
press 540 115; shot 02-disc
press 750 115; shot 03-cover
press 540 115; sleep 1
at 319 395; shot 04-card-edit-hover
press 319 395; shot 05-edit-screen
press 389 98; xdotool type --delay 30 "Autumn Live 2026"; shot 06-title-typed
press 107 266; shot 07-save-question
xdotool key Escape; shot 08-back-to-choice
press 461 395; sleep 2; shot 09-print-dialog
xdotool key Return; sleep 4; shot 10-printed
xdotool key Return; sleep 1
cp "$DOCS"/Sorvela/*.pdf "$OUT"/ 2>/dev/null || true
echo "screenshots in $OUT"
