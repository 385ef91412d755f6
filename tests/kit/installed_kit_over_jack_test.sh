#!/usr/bin/env bash
# The whole guided update as an operator meets it, over a real MIDI service: a JACK server with
# its dummy driver, the virtual VX9KR (vx9kr-sim) on it, and the installed kit's Flashguide on a
# desktop of its own with VX9KR_MIDI=jack. The walk (drive_guided_update.py) presses the buttons
# through the accessibility bus and switches the device to boot mode at Step 4; afterwards the
# device's state must be the kit's firmware, and the loaders' settings what the guide handed them.
# Usage: installed_kit_over_jack_test.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$work/kit" >/dev/null
kit=$work/kit

# A JACK server of the test's own, synchronous, so that an xrun cannot lose or repeat MIDI between
# the kit and the device: real-time where that is granted, else with longer periods. Always the same
# name: JACK frees the entry of a server that was killed only when one of the same name starts.
export JACK_DEFAULT_SERVER="vx9kr-kit"
if ! jackd -S -R -P 70 -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 & then :; fi
pids+=($!)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
if ! jack_lsp >/dev/null 2>&1; then
  kill "${pids[-1]}" 2>/dev/null || true
  jackd -S --no-realtime -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
fi
jack_lsp >/dev/null 2>&1 || { echo "installed_kit_over_jack_test: no JACK server" >&2; cat "$work/jackd.log" >&2; exit 1; }

export VX9KR_MIDI=jack
# The device, switched on, its cable as fast as the service, its front panel's times short.
mkfifo "$work/device-commands"
"$kit/Tools/vx9kr-sim" --headless --power on --wire-speed 0 --time-scale 0.01 \
  --state "$work/device" <"$work/device-commands" >"$work/device.log" 2>&1 &
pids+=($!)
sim=$!
exec 3>"$work/device-commands"
for _ in $(seq 100); do grep -q "ready" "$work/device.log" && break; sleep 0.1; done
grep -q "ready" "$work/device.log" || { echo "installed_kit_over_jack_test: the device did not start" >&2; cat "$work/device.log" >&2; exit 1; }
cat "$work/device.log"

export XDG_CONFIG_HOME=$work/config
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
store="$XDG_CONFIG_HOME/VELDRA VX9KR"
mkdir -p "$store"
# Coreflash last used the device's ports; the guide hands them on to Panelflash.
printf '[Setup]\nIn=VX9KR:MIDI OUT\nOut=VX9KR:MIDI IN\n' >"$store/Coreflash.conf"

"$top/scripts/with-desktop" dbus-run-session -- \
  /usr/bin/python3 "$here/drive_guided_update.py" "$kit" "$work" "$work/device-commands"

# The device keeps its state as it ends.
echo quit >&3
exec 3>&-
for _ in $(seq 100); do kill -0 "$sim" 2>/dev/null || break; sleep 0.1; done
"$kit/Tools/vx9kr-sim" --dump --state "$work/device" >"$work/dump.json"
/usr/bin/python3 "$here/check_device_state.py" "$work/dump.json" "$kit/Data"

expect() {
  if ! grep -qxF "$2" "$store/$1.conf"; then
    echo "installed_kit_over_jack_test: $1's settings lack '$2':" >&2
    cat "$store/$1.conf" >&2
    exit 1
  fi
}
expect Panelflash "FOLDER00=$kit/Data/LCD/"
expect Panelflash "Out=VX9KR:MIDI IN"
expect Coreflash "File=$kit/Data/Main/vx9kr_v120.pgm"
echo "installed_kit_over_jack_test: passed"
