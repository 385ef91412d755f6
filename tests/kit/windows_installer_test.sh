#!/usr/bin/env bash
# The Windows kit as the operator receives it, under Wine on a desktop of its own: the installer
# puts it silently into Program Files; the operator rehearses on the installed virtual VX9KR
# (Tools/vx9kr-sim.exe, with its front panel) at the far ends of two virtual MIDI cables (the
# loop of harness/winmm_loop, installed into the test's prefix), and walks the guide: Next twice
# starts the installed Panelflash with the guide's hand-over in the registry, and its LCD update,
# started from the keyboard, completes, as its status line says (read from the screen); at Step 4
# the front panel's Mode switch is held and the device switched off and on; Coreflash's load
# completes; the device then holds the kit's firmware, and the registry what the loaders keep;
# the uninstaller removes the kit and leaves the operator's settings.
# Usage: windows_installer_test.sh INSTALLER.exe BUILD-FOLDER   (inside scripts/with-desktop;
#        BUILD-FOLDER: the `windows` preset's, whose loop driver the test installs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
installer=$(realpath "$1")
build=$(realpath "$2")

work=$(mktemp -d)
export WINEPREFIX=$work/wine
unset QT_QPA_PLATFORM VX9KR_MIDI
# Each Windows program run here is ended, and said to be, when it outlasts its bound: a window's
# program in the background within the whole walk's, every other within the bound of its step.
wine=("$top/scripts/wine-run" --limit 300)
wine_quick=("$top/scripts/wine-run" --limit 60)
wine_background=("$top/scripts/wine-run" --limit 1800)
cleanup() {
  "$top/scripts/wine-run" --stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "windows_installer_test: $*" >&2
  timeout 30 import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" /tmp/windows_installer_test-failure.png
  [ ! -f "$work/device.log" ] || { echo "--- the device said:" >&2; cat "$work/device.log" >&2; }
  exit 1
}
"$top/scripts/wine-run" --start

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

registry_value() {  # KEY NAME -> "TYPE DATA"
  "${wine_quick[@]}" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p"
}
expect_value() {  # KEY NAME "TYPE DATA"
  local found
  found=$(registry_value "$1" "$2")
  [ "$found" = "$3" ] || fail "$1\\$2 is '$found', not '$3'"
}

# The window whose title is exactly $1, brought to the front. Wine makes a program's window anew
# when it shows it again (the guide, after a loader), so a title may name a window just gone.
window_of() {
  local window
  for _ in $(seq 120); do
    for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      if timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1; then
        echo "$window"
        return 0
      fi
    done
    sleep 0.5
  done
  fail "no window '$1'"
}

# Presses Next on the guide while it shows page $1, until it shows page $2: a press that reaches
# the guide while it comes back from a loader can be lost, and one more must not skip a page.
guide_next() {
  local from=$1 to=$2 guide
  for _ in $(seq 30); do
    guide=$(window_of Flashguide)
    window_says "$guide" "$to" guide && return 0
    ! window_says "$guide" "$from" guide || xdotool key alt+n
    sleep 1
  done
  fail "the guide did not go from $from to $to; it shows: $(tr '\n' ' ' <"$work/guide.txt")"
}

# Whether the window $1 (an id) shows the text $2, read from the screen; $3 names the picture.
window_says() {
  timeout 30 import -window "$1" "$work/$3.png" &&
    timeout 30 convert "$work/$3.png" -resize 300% -colorspace Gray "$work/$3-big.png" &&
    timeout 60 tesseract "$work/$3-big.png" - 2>/dev/null | tee "$work/$3.txt" | grep -q "$2"
}

echo "== install silently"
"${wine[@]}" "$installer" /S
kit_windows='C:\Program Files\VX9KR Update Kit'
kit="$WINEPREFIX/drive_c/Program Files/VX9KR Update Kit"
for file in Flashguide.exe Loader/Panelflash.exe Loader/Panelflash.ini Loader/Coreflash.exe \
  Tools/vx9kr-flash.exe Tools/vx9kr-sim.exe Data/Main/vx9kr_v120.pgm Data/SHA256SUMS \
  Uninstall.exe; do
  [ -f "$kit/$file" ] || fail "the installed kit lacks $file"
done
(cd "$kit/Data" && sha256sum --quiet -c SHA256SUMS) ||
  fail "the installed firmware does not match its SHA256SUMS"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VX9KR Firmware Update Kit"
for entry in "VX9KR Flashguide" "VX9KR Panelflash" "VX9KR Coreflash" Uninstall; do
  [ -f "$menu/$entry.lnk" ] || fail "the Start menu lacks $entry"
done

echo "== the virtual VX9KR at the far ends of two cables, switched on"
WINEPREFIX=$WINEPREFIX "$top/scripts/wine-midi-loop" --build "$build"
to_device="Loop Cable 1"
to_host="Loop Cable 2"
device_state="$(printf 'Z:%s' "${work//\//\\}")\\device"
# The installed virtual VX9KR at the cables' far ends, switched on; $device is its window.
device_on() {
  ("${wine_background[@]}" "$kit/Tools/vx9kr-sim.exe" --in "$to_device" --out "$to_host" \
    --wire-speed 0 --time-scale 0.01 --state "$device_state" >>"$work/device.log" 2>&1) &
  device=$(window_of 'VX9KR \(virtual device\)')
  xdotool key --window "$device" alt+p
  within 30 window_says "$device" 'LCD CPU answers' device ||
    fail "the device did not switch on: $(tr '\n' ' ' <"$work/device.txt")"
}
# The virtual VX9KR closed as by its title bar, then what it holds dumped into $1.
device_closed_and_dumped() {
  device=$(window_of 'VX9KR \(virtual device\)')
  wmctrl -i -c "$device"
  within 60 bash -c "! xdotool search --onlyvisible --name '^VX9KR \(virtual device\)$'" ||
    fail "the virtual VX9KR did not end"
  sleep 2
  "${wine[@]}" "$kit/Tools/vx9kr-sim.exe" --dump --state "$device_state" >"$1"
}
device_on

echo "== Flashguide, Next twice: Panelflash with the hand-over"
# Coreflash last used the cables' near ends; the guide hands them on to Panelflash.
setup='HKCU\Software\VELDRA VX9KR'
"${wine_quick[@]}" reg add "$setup\\Coreflash\\Setup" /v In /t REG_SZ /d "$to_host" /f >/dev/null
"${wine_quick[@]}" reg add "$setup\\Coreflash\\Setup" /v Out /t REG_SZ /d "$to_device" /f >/dev/null
(cd "$work" && "${wine_background[@]}" "$kit/Flashguide.exe" >"$work/flashguide.log" 2>&1) &
guide_pid=$!
guide=$(window_of Flashguide)
xdotool key --window "$guide" Return
sleep 1
xdotool key --window "$guide" Return
within 60 xdotool search --onlyvisible --name '^Panelflash$' || fail "Next twice started no Panelflash"
panel="$setup\\Panelflash\\Setup"
expect_value "$panel" Folder "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" In "REG_SZ $to_host"
expect_value "$panel" Out "REG_SZ $to_device"

echo "== Step 3: the LCD update from the keyboard, over WinMM"
window=$(window_of Panelflash)
# Alt+S is Start's key.
xdotool key --window "$window" alt+s
# Asked first, with Cancel chosen: Shift+Tab goes to OK.
question=$(window_of 'Update\?')
xdotool key --window "$question" shift+Tab space
within 300 window_says "$window" 'Complete!' panelflash ||
  fail "Panelflash did not say Complete!; it shows: $(tr '\n' ' ' <"$work/panelflash.txt")"
echo "Panelflash says: $(grep 'Complete' "$work/panelflash.txt")"
xdotool key --window "$window" alt+c
within 60 bash -c "! xdotool search --onlyvisible --name '^Panelflash$'" ||
  fail "Panelflash did not close"
expect_value "$panel" Folder "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" In "REG_SZ $to_host"
expect_value "$panel" Out "REG_SZ $to_device"
expect_value "$panel" Detail "REG_DWORD 0x1"

echo "== Step 4: the Mode switch held, the device switched off and on"
device=$(window_of 'VX9KR \(virtual device\)')
# Each switch as the operator works it: one at a time, each seen on the panel before the next.
switch() {  # KEY PANEL-TEXT
  xdotool key --window "$device" "$1"
  within 30 window_says "$device" "$2" device ||
    fail "after $1 the panel does not show '$2': $(tr '\n' ' ' <"$work/device.txt")"
}
switch alt+p 'answers nothing'
switch alt+m 'held'
switch alt+p 'boot loader answers'

echo "== Steps 5 and 6: Coreflash loads the Main CPU"
guide_next "Step 4" "Step 5"
xdotool key --window "$(window_of Flashguide)" Return
window=$(window_of 'Version up Program for VX9KR')
xdotool key --window "$window" alt+l
within 300 window_says "$window" 'Complete! Please, restart.' coreflash ||
  fail "Coreflash did not complete; it shows: $(tr '\n' ' ' <"$work/coreflash.txt")"
echo "Coreflash says: $(grep 'Complete' "$work/coreflash.txt")"
# Closed as by its title bar's close button: the window manager asks the program.
wmctrl -i -c "$window"
within 60 bash -c "! xdotool search --onlyvisible --name '^Version up Program for VX9KR$'" ||
  fail "Coreflash did not close"
core="$setup\\Coreflash\\Setup"
expect_value "$core" File "REG_SZ $kit_windows\\Data\\Main\\vx9kr_v120.pgm"

echo "== Steps 7 and 8: the guide ends"
guide_next "Step 7" "Step 8"
# Done is the last page's default button.
window_of Flashguide >/dev/null
xdotool key Return
within 60 bash -c "! kill -0 $guide_pid" || fail "Flashguide did not end at Done"

echo "== the device holds the kit's firmware"
device_closed_and_dumped "$work/dump.json"
/usr/bin/python3 "$here/check_device_state.py" "$work/dump.json" "$kit/Data"

echo "== damaged firmware refused before the device sees it"
# A copy of the installed Data, its SHA256SUMS with it: one byte of an LCD file changed, the Main
# image cut short. The device is on as each run needs it, so that a run that went ahead would
# change what it holds; each must end with 1 and leave the device as it was, each naming the damaged
# file.
damaged=$work/damaged
damaged_windows=$(printf 'Z:%s' "${damaged//\//\\}")
cp -r "$kit/Data" "$damaged"
/usr/bin/python3 -c 'import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 2] ^= 0xFF
open(path, "wb").write(data)' "$damaged/LCD/qrx41m.bin"
image=$damaged/Main/vx9kr_v120.pgm
truncate -s "$(($(stat -c %s "$image") / 2))" "$image"
refused() {  # TEXT-ON-STANDARD-ERROR COMMAND ARGUMENT...
  local status=0
  "${wine[@]}" "$kit/Tools/vx9kr-flash.exe" "${@:2}" --in "$to_host" --out "$to_device" \
    >"$work/refused.out" 2>"$work/refused.err" || status=$?
  if [ "$status" != 1 ] || ! grep -qiF "$1" "$work/refused.err"; then
    fail "vx9kr-flash $2 on damaged firmware ended with $status, not 1 saying '$1': $(cat \
      "$work/refused.out" "$work/refused.err")"
  fi
}
device_on
refused qrx41m.bin lcd --folder "$damaged_windows\\LCD\\"
switch alt+p 'answers nothing'
switch alt+m 'held'
switch alt+p 'boot loader answers'
refused "vx9kr_v120.pgm' does not match SHA256SUMS" main \
  --file "$damaged_windows\\Main\\vx9kr_v120.pgm"
device_closed_and_dumped "$work/dump-after-refusals.json"
cmp -s "$work/dump.json" "$work/dump-after-refusals.json" ||
  fail "the refused runs changed the device: $(diff "$work/dump.json" \
    "$work/dump-after-refusals.json" | head -20)"

echo "== uninstall"
"${wine[@]}" "$kit/Uninstall.exe" /S
within 60 test ! -e "$kit/Flashguide.exe" || fail "the uninstaller left Flashguide.exe"
within 60 test ! -e "$kit/Loader/Panelflash.exe" || fail "the uninstaller left Panelflash.exe"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entries"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
echo "windows_installer_test: passed"
