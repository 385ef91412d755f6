#!/usr/bin/env bash
# The kit as the operator receives it: installs the build into a folder of its own, starts
# Flashguide from another folder on a desktop of its own with the accessibility bus, and walks the
# whole guided update on the simulated device (drive_guided_update.py). Afterwards the loaders'
# settings must hold what the guide handed them.
# Usage: installed_kit_test.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/kit" >/dev/null

export XDG_CONFIG_HOME=$work/config
export VX9KR_MIDI=simulator
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
store="$XDG_CONFIG_HOME/VELDRA VX9KR"
mkdir -p "$store"
# Coreflash last used the simulator's ports; the guide hands them on to Panelflash.
printf '[Setup]\nIn=VX9KR Simulator\nOut=VX9KR Simulator\n' > "$store/Coreflash.conf"

"$top/scripts/with-desktop" dbus-run-session -- \
  /usr/bin/python3 "$here/drive_guided_update.py" "$work/kit" "$work"

expect() {
  if ! grep -qxF "$2" "$store/$1.conf"; then
    echo "installed_kit_test: $1's settings lack '$2':" >&2
    cat "$store/$1.conf" >&2
    exit 1
  fi
}
expect Panelflash "FOLDER00=$work/kit/Data/LCD/"
expect Panelflash "Out=VX9KR Simulator"
expect Coreflash "File=$work/kit/Data/Main/vx9kr_v120.pgm"

# The kit's firmware arrived as its SHA256SUMS says; a copy of Data with the list, one byte of an
# LCD file changed and the Main image cut short, is refused by the installed vx9kr-flash: each run
# names the damaged file.
(cd "$work/kit/Data" && sha256sum --quiet -c SHA256SUMS) ||
  { echo "installed_kit_test: the installed firmware does not match its SHA256SUMS" >&2; exit 1; }
damaged=$work/damaged
cp -r "$work/kit/Data" "$damaged"
/usr/bin/python3 -c 'import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 2] ^= 0xFF
open(path, "wb").write(data)' "$damaged/LCD/qrx41m.bin"
image=$damaged/Main/vx9kr_v120.pgm
truncate -s "$(($(stat -c %s "$image") / 2))" "$image"
refused() {  # TEXT-ON-STANDARD-ERROR COMMAND ARGUMENT...
  local status=0
  "$work/kit/Tools/vx9kr-flash" "${@:2}" --in "VX9KR Simulator" --out "VX9KR Simulator" \
    >"$work/refused.out" 2>"$work/refused.err" || status=$?
  if [ "$status" != 1 ] || ! grep -qiF "$1" "$work/refused.err"; then
    cat "$work/refused.out" "$work/refused.err" >&2
    echo "installed_kit_test: vx9kr-flash $2 on damaged firmware ended with $status, not 1 saying" \
      "'$1'" >&2
    exit 1
  fi
}
refused qrx41m.bin lcd --folder "$damaged/LCD/"
refused "vx9kr_v120.pgm' does not match SHA256SUMS" main --file "$image"
echo "installed_kit_test: passed"
