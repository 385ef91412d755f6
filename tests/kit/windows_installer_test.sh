#!/usr/bin/env bash
# The Windows kit as the operator receives it, under Wine on a desktop of its own: the installer
# puts it silently into Program Files; the installed Flashguide starts, and Next twice starts the
# installed Panelflash with the guide's hand-over in the registry; an LCD update on the simulated
# device, started from the keyboard, completes, as its status line says (read from the screen);
# the registry then holds what Panelflash keeps; the uninstaller removes the kit and leaves the
# operator's settings.
# Usage: windows_installer_test.sh INSTALLER.exe   (inside scripts/with-desktop)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
installer=$(realpath "$1")

work=$(mktemp -d)
export WINEPREFIX=$work/wine VX9KR_MIDI=simulator
unset QT_QPA_PLATFORM
wine=("$top/scripts/wine-run")
cleanup() {
  "${wine[@]}" --stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "windows_installer_test: $*" >&2
  import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" /tmp/windows_installer_test-failure.png
  exit 1
}
"${wine[@]}" --start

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
  "${wine[@]}" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p"
}
expect_value() {  # KEY NAME "TYPE DATA"
  local found
  found=$(registry_value "$1" "$2")
  [ "$found" = "$3" ] || fail "$1\\$2 is '$found', not '$3'"
}

echo "== install silently"
"${wine[@]}" "$installer" /S
kit_windows='C:\Program Files\VX9KR Update Kit'
kit="$WINEPREFIX/drive_c/Program Files/VX9KR Update Kit"
for file in Flashguide.exe Loader/Panelflash.exe Loader/Panelflash.ini Loader/Coreflash.exe \
  Tools/vx9kr-flash.exe Tools/vx9kr-sim.exe Data/Main/vx9kr_v120.pgm Uninstall.exe; do
  [ -f "$kit/$file" ] || fail "the installed kit lacks $file"
done
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VX9KR Firmware Update Kit"
for entry in "VX9KR Flashguide" "VX9KR Panelflash" "VX9KR Coreflash" Uninstall; do
  [ -f "$menu/$entry.lnk" ] || fail "the Start menu lacks $entry"
done

echo "== Flashguide, Next twice: Panelflash with the hand-over"
# Coreflash last used the simulator's ports; the guide hands them on to Panelflash.
setup='HKCU\Software\VELDRA VX9KR'
for name in In Out; do
  "${wine[@]}" reg add "$setup\\Coreflash\\Setup" /v "$name" /t REG_SZ /d "VX9KR Simulator" /f \
    >/dev/null
done
(cd "$work" && "${wine[@]}" "$kit/Flashguide.exe" >"$work/flashguide.log" 2>&1) &
guide=$!
within 60 xdotool search --onlyvisible --name '^Flashguide$' || fail "Flashguide shows no window"
window=$(xdotool search --onlyvisible --name '^Flashguide$' | head -n 1)
xdotool windowactivate --sync "$window"
xdotool key --window "$window" Return
sleep 1
xdotool key --window "$window" Return
within 60 xdotool search --onlyvisible --name '^Panelflash$' || fail "Next twice started no Panelflash"
panel="$setup\\Panelflash\\Setup"
expect_value "$panel" Folder "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" In "REG_SZ VX9KR Simulator"
expect_value "$panel" Out "REG_SZ VX9KR Simulator"

echo "== an LCD update from the keyboard"
window=$(xdotool search --onlyvisible --name '^Panelflash$' | head -n 1)
xdotool windowactivate --sync "$window"
# Alt+S is Start's key; the update runs on the simulated VX9KR in the loader.
xdotool key --window "$window" alt+s
# Asked first, with Cancel chosen: Shift+Tab goes to OK.
within 30 xdotool search --onlyvisible --name '^Update\?$' || fail "Start asked nothing"
question=$(xdotool search --onlyvisible --name '^Update\?$' | head -n 1)
xdotool windowactivate --sync "$question"
xdotool key --window "$question" shift+Tab space
# The status line as drawn, read from the screen.
status_says() {
  import -window "$window" "$work/panelflash.png"
  convert "$work/panelflash.png" -resize 300% -colorspace Gray "$work/panelflash-big.png"
  tesseract "$work/panelflash-big.png" - 2>/dev/null | tee "$work/panelflash.txt" | grep -q "$1"
}
within 300 status_says 'Complete!' ||
  fail "Panelflash did not say Complete!; it shows: $(tr '\n' ' ' <"$work/panelflash.txt")"
echo "Panelflash says: $(grep 'Complete' "$work/panelflash.txt")"
xdotool key --window "$window" alt+c
within 60 bash -c "! xdotool search --onlyvisible --name '^Panelflash$'" ||
  fail "Panelflash did not close"
expect_value "$panel" Folder "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
expect_value "$panel" In "REG_SZ VX9KR Simulator"
expect_value "$panel" Out "REG_SZ VX9KR Simulator"
expect_value "$panel" Detail "REG_DWORD 0x1"
# The guide waits on its next page; ending Wine's programs ends it.
"${wine[@]}" --stop
wait "$guide" 2>/dev/null || true
"${wine[@]}" --start

echo "== uninstall"
"${wine[@]}" "$kit/Uninstall.exe" /S
within 60 test ! -e "$kit/Flashguide.exe" || fail "the uninstaller left Flashguide.exe"
within 60 test ! -e "$kit/Loader/Panelflash.exe" || fail "the uninstaller left Panelflash.exe"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entries"
expect_value "$panel" FOLDER00 "REG_SZ $kit_windows\\Data\\LCD\\"
echo "windows_installer_test: passed"
