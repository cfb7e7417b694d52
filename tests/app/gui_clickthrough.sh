#!/usr/bin/env bash
# Acceptance run of the calculator on a real X server (Xvfb), driven by real
# mouse clicks and key strokes through xdotool, keyboard first: the splash
# screen; the two-step worked example (expect "0.04" hours and "281" ft),
# reaching the historic product by arrowing down the closed product list
# (one warning, when the list is left) and computing each step with Return;
# F1 for the Assumptions box, which must fit the screen; a zero load, after
# which the window must live on; and the march example (expect "2.0" hours and
# "256234" ft); then a negative slope, marked at its field. Screenshots of the
# form, the box and the marked field go to the directory given (default
# docs/), with one of the whole screen while the box is open; the
# march result goes to /tmp/solmet-march.png for a look. Exits 1 at the first
# step whose window does not behave.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bash tests/app/gui_clickthrough.sh [DIR]
#   xvfb-run -a -s "-screen 0 1366x768x24" bash tests/app/gui_clickthrough.sh docs/1366x768
#
# The few click positions belong to the form at the size it opens at (its
# least size on these screens), at the top left of a screen with no window
# manager, with Qt's Fusion style and the DejaVu fonts of Debian 12; not part
# of ctest. Needs xvfb, xdotool, imagemagick and x11-utils (scripts/deps.sh).
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
shots=$(realpath -m "${1:-$root/docs}")
program=${SOLMET_PROGRAM:-$root/build/gui/app/solmet}
mkdir -p "$shots"

fail() {
  echo "FAIL: $*"
  exit 1
}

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

# The untitled case's window; "*" once it has unsaved changes.
main_title='Untitled\*? - BRAVIK SOLMET'
wid=$(timeout 30 xdotool search --sync --name "^$main_title\$" | head -1)
[ -n "$wid" ] || fail "no main window"
sleep 1
xdotool windowfocus --sync "$wid"
import -window "$wid" "$shots/form.png"

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 30 -- "$1"; sleep 0.2; }
# Every top-level window of that title now on screen, one id a line.
windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
count() { windows "$1" | grep -c . ; }
alive() { kill -0 "$pid" 2>/dev/null && [ -n "$(windows "$main_title")" ]; }

# Step 1: rectangle 30 x 10 ft, Phos-Chek G75-F - Historic at 5.95.
click 188 110; keys Down Return                 # shape list: "Rectangle"
click 138 164; typed 30; keys Tab; typed 10     # length, width
keys Tab                                        # on to the product list
keys Down Down Down Down Down Down Down Down    # ... past D75-F and D75-R
[ "$(count Warning)" = 0 ] || fail "a historic warning while arrowing down the list"
keys Down                                       # G75-F - Historic
keys Tab; sleep 0.5                             # leaving the list settles it
[ "$(count Warning)" = 1 ] || fail "no single historic warning for the product settled on"
echo "historic warning: shown once"
keys Return                                     # its OK button
typed 5.95; keys Return                         # the rate; Return computes the load
# Step 2: 10 ft wide, 1 ft deep, 1 ft/s, no slope; Return computes the length.
click 92 391; typed 10; keys Tab; typed 1; keys Tab; typed 1; keys Return; sleep 2
[ -z "$(windows Error)" ] || fail "an Error box in the two-step example"
import -window "$wid" "$shots/two-step.png"

# F1: the Assumptions box, whole on the screen with its OK button.
keys F1; sleep 0.7
box=$(windows Assumptions | head -1)
[ -n "$box" ] || fail "F1 opened no Assumptions box"
box_h=$(xwininfo -id "$box" | awk '/Height:/ {print $2}')
screen_h=$(xwininfo -root | awk '/Height:/ {print $2}')
[ "$box_h" -le "$screen_h" ] || fail "the Assumptions box is $box_h px tall on $screen_h px"
echo "assumptions: $box_h px tall on a $screen_h px screen"
import -window "$box" "$shots/assumptions.png"
import -window root "$shots/screen-assumptions.png"
keys Return

# A zero load: the critical box, then the same window with its inputs.
click 416 198; keys ctrl+a; typed 0; keys Return
click 528 368 1
[ -n "$(windows 'SOLMET Error')" ] || fail "no SOLMET Error box for a zero load"
keys Return; sleep 0.5
alive || fail "the window did not survive the zero load"
echo "zero load: reported, window kept"

# The march example: length 100, Phos-Chek LC-95A-F at 52.356, width 4 ft.
click 138 164; keys ctrl+a; typed 100
click 416 110 0.6; keys Up Up Up Return         # the open list: G75-F up to LC-95A-F
[ -z "$(windows Warning)" ] || fail "a warning for a current product"
click 416 198; keys ctrl+a; typed 52.356; keys Return
click 92 391; keys ctrl+a; typed 4; keys Return; sleep 3
[ -z "$(windows Error)" ] || fail "an Error box in the march example"
import -window "$wid" /tmp/solmet-march.png

# A slope that cannot be: a red frame, and the reason when the mouse rests.
click 92 568; typed -1; xdotool mousemove 100 570; sleep 1.5
import -window root -crop "$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h+40 "+0+0"}')" \
  "$shots/field-mark.png"
alive || fail "the window is gone"
echo "screenshots in $shots"
echo "click-through: passed"
