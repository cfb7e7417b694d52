#!/usr/bin/env bash
# Acceptance run of the calculator on a real X server (Xvfb), driven by real
# mouse clicks and key strokes through xdotool: splash screen, the two-step
# worked example (expect "0.04" hours and "281" ft), the Assumptions box and
# the march example (expect "2.0" hours and "256234" ft). Screenshots of the
# form and the box go to the directory given (default docs/); the march
# result goes to /tmp/solmet-march.png for a look.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bash tests/app/gui_clickthrough.sh [DIR]
#
# The click positions belong to the form's layout on that 1280x1024 screen
# with Qt's Fusion style and the DejaVu fonts of Debian 12; not part of ctest.
# Needs xvfb, xdotool, imagemagick and x11-utils (xwininfo).
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
shots=$(realpath -m "${1:-$root/docs}")
program=${SOLMET_PROGRAM:-$root/build/gui/app/solmet}
mkdir -p "$shots"
cd "$root" # the splash image is read from the working directory

"$program" & pid=$!
trap 'kill $pid 2>/dev/null' EXIT

# The splash: a 600 x 340 top-level window while the form is built.
splash=""
for _ in $(seq 1 400); do
  splash=$(xwininfo -root -tree 2>/dev/null | grep -E " 600x340\+" | head -1)
  [ -n "$splash" ] && break
  sleep 0.005
done
if [ -n "$splash" ]; then echo "splash screen: shown"; else echo "splash screen: not seen"; fi

wid=$(xdotool search --sync --name "^BRAVIK SOLMET$" | head -1)
sleep 1
import -window "$wid" "$shots/form.png"

step() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.4}"; }

# Step 1: rectangle 30 x 10 ft, Phos-Chek G75-F - Historic at 5.95.
step 188 110; step 132 136                    # shape list, "Rectangle"
step 138 164; xdotool type --delay 30 "30"    # length
step 237 164; xdotool type --delay 30 "10"    # width
step 416 110; step 384 336 0.8                # product list, G75-F
xdotool search --name "^Warning$" >/dev/null && echo "historic warning: shown"
step 525 279 0.6                              # its OK button
step 416 197; xdotool type --delay 30 "5.95"  # application rate
step 600 110                                  # Compute Load
# Step 2: 10 ft wide, 1 ft deep, 1 ft/s, no slope.
step 92 385; xdotool type --delay 30 "10"
step 92 435; xdotool type --delay 30 "1"
step 92 490; xdotool type --delay 30 "1"
step 528 364 2                                # Compute Length
import -window "$wid" "$shots/two-step.png"

# Information > Assumptions.
step 47 10 0.6; step 75 59 1
box=$(xdotool search --sync --name "^Assumptions$" | head -1)
import -window "$box" "$shots/assumptions.png"
step 525 796 0.6                              # its OK button

# The march example: length 100, Phos-Chek LC-95A-F at 52.356, width 4 ft.
step 138 164; xdotool key ctrl+a; xdotool type --delay 30 "100"
step 416 110 0.8; step 363 163 0.6
step 416 197; xdotool key ctrl+a; xdotool type --delay 30 "52.356"
step 600 110
step 92 385; xdotool key ctrl+a; xdotool type --delay 30 "4"
step 528 364 3
import -window "$wid" /tmp/solmet-march.png
echo "screenshots in $shots"
