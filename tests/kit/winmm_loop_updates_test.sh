#!/usr/bin/env bash
# The kit's Windows programs carry an update over WinMM, as processes under Wine: the virtual
# VX9KR (vx9kr-sim.exe) takes the far ends of two loopback cables ("Loop Cable 1" brings it what
# the computer sends, "Loop Cable 2" takes its answers back), vx9kr-flash.exe their near ends, as
# an operator rehearsing on Windows with a virtual-cable program does. Every byte goes through
# RtMidi's WinMM backend, Wine's winmm and the loop's driver. Afterwards the device must hold the
# kit's firmware; the faults an operator can meet on WinMM end in the loaders' words, and an
# update cut off by a pulled cable completes when done again.
# Usage: winmm_loop_updates_test.sh BUILD-FOLDER   (the `windows` preset's, loop installed)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
run=$top/scripts/wine-run
control=$build/harness/winmm_loop/midi-loop-control.exe
to_device="Loop Cable 1"
to_host="Loop Cable 2"

work=$(mktemp -d)
device_pid=
cleanup() {
  [ -z "$device_pid" ] || kill "$device_pid" 2>/dev/null || true
  "$run" "$control" restore "$to_device" >/dev/null 2>&1 || true
  "$run" "$control" pace "$to_device" 0 >/dev/null 2>&1 || true
  "$run" "$control" restore "$to_host" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
fail() {
  echo "winmm_loop_updates_test: $*" >&2
  [ ! -f "$work/device.log" ] || { echo "--- the device said:" >&2; cat "$work/device.log" >&2; }
  exit 1
}

# The device on the loop, switched on as $1, with any further options of vx9kr-sim.
start_device() {
  : >"$work/device.log"
  rm -f "$work/device-commands"
  mkfifo "$work/device-commands"
  VX9KR_WINE_OUTPUT=$work/device.log "$run" "$build/Tools/vx9kr-sim.exe" --headless \
    --power "$1" --wire-speed 0 --time-scale 0.01 --in "$to_device" --out "$to_host" \
    --state "$(windows_path "$work/device")" "${@:2}" <"$work/device-commands" &
  device_pid=$!
  exec 3>"$work/device-commands"
  for _ in $(seq 600); do
    grep -q "ready" "$work/device.log" && return 0
    kill -0 "$device_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the device did not take its cables"
}

# Switches the device off and ends it; it keeps what it holds.
stop_device() {
  echo quit >&3
  exec 3>&-
  for _ in $(seq 300); do
    kill -0 "$device_pid" 2>/dev/null || { device_pid=; return 0; }
    sleep 0.1
  done
  fail "the device did not end within 30 s of quit"
}

# vx9kr-flash.exe at the near ends; its output in $work/flash.log as it runs, its exit code
# returned.
flash() {
  local status=0
  : >"$work/flash.log"
  VX9KR_WINE_OUTPUT=$work/flash.log "$run" "$build/cli/vx9kr-flash.exe" "$1" --in "$to_host" \
    --out "$to_device" "${@:2}" || status=$?
  return "$status"
}

expect_flash() {
  local want=$1 text=$2
  shift 2
  local status=0
  flash "$@" || status=$?
  if [ "$status" != "$want" ] || ! grep -qF "$text" "$work/flash.log"; then
    cat "$work/flash.log" >&2
    fail "vx9kr-flash $1 ended with $status, not $want saying '$text'"
  fi
}

lcd=(lcd --folder "$(windows_path "$build/Data/LCD")")
main=(main --file "$(windows_path "$build/Data/Main/vx9kr_v120.pgm")")

echo "== the kit lists the cables by the names WinMM gives them"
"$run" "$build/cli/vx9kr-flash.exe" ports >"$work/ports.log" 2>&1 || { cat "$work/ports.log"; fail "ports failed"; }
cat "$work/ports.log"
grep -qF "$to_device" "$work/ports.log" || fail "no '$to_device' among the ports"
if grep -qE "Loop Cable 1 [0-9]+$" "$work/ports.log"; then fail "a port's name carries a number"; fi

# Runs the loader ($1: lcd or main) and pulls the cable $3 out once the loader's output shows
# $2: the run must fail, and never say it completed.
pull_cable_during() {
  local loader=$1 sign=$2 cable=$3 status=0
  : >"$work/flash.log"
  if [ "$loader" = lcd ]; then flash "${lcd[@]}" & else flash "${main[@]}" & fi
  local flash_pid=$!
  for _ in $(seq 300); do grep -q "$sign" "$work/flash.log" && break; sleep 0.1; done
  grep -q "$sign" "$work/flash.log" || fail "the $loader run showed no '$sign' within 30 s"
  "$run" "$control" vanish "$cable" >/dev/null
  wait "$flash_pid" || status=$?
  cat "$work/flash.log"
  [ "$status" = 1 ] || fail "the $loader run cut off ended with $status, not 1"
  if grep -q "Complete" "$work/flash.log"; then fail "the $loader run cut off said it completed"; fi
  "$run" "$control" restore "$cable" >/dev/null
}

echo "== a pulled cable cuts the LCD update off; done again, it completes"
start_device on
pull_cable_during lcd "file copy" "$to_host"
stop_device

echo "== the LCD update and the Main CPU load complete"
start_device on
expect_flash 0 "Complete" "${lcd[@]}"
stop_device
start_device boot
expect_flash 0 "Complete! Please, restart." "${main[@]}"
stop_device
VX9KR_WINE_OUTPUT= "$run" "$build/Tools/vx9kr-sim.exe" --dump --state "$(windows_path "$work/device")" \
  >"$work/dump.json"
/usr/bin/python3 "$here/check_device_state.py" "$work/dump.json" "$build/Data"

echo "== faults on the cable: each in the loader's words, none taken for success"
# A row: the device's power and fault options, the loader, what it must end with and say, and
# the least time it must have waited (a limit's wait is checked from below only).
row() {
  local power=$1 faults=$2 loader=$3 want=$4 text=$5 least=$6
  echo "-- $loader, device $power $faults: $want, '$text'"
  # shellcheck disable=SC2086
  start_device "$power" $faults
  local started=$SECONDS
  if [ "$loader" = lcd ]; then expect_flash "$want" "$text" "${lcd[@]}"; else expect_flash "$want" "$text" "${main[@]}"; fi
  [ $((SECONDS - started)) -ge "$least" ] || fail "it ended before the loader's limit of $least s"
  stop_device
}
row on "--silent-from 2" lcd 1 "MIDI error 10." 20
row boot "--silent-from 1" main 1 "Select Device failed!!" 5
row boot "--slow-reply 1:3000" main 0 "Complete! Please, restart." 3
row boot "--slow-reply 1:7000" main 1 "Select Device failed!!" 5
row on "--damaged-reply 2" lcd 1 "MIDI error 10." 20
row boot "--damaged-reply 1" main 1 "Select Device failed!!" 0

echo "== the answers' cable pulled during the Main CPU load: it fails in the loader's words"
# Paced at ten times a MIDI cable's speed, the load's data takes some seconds: the cable is pulled
# in the middle of it, however fast the machine hands the data on. It is the cable of the
# answers: RtMidi's WinMM input cannot be closed while it holds part of a SysEx message (its
# close hands the buffer back to the driver and then waits for it), which a pulled cable of the
# requests leaves in the device's input.
"$run" "$control" pace "$to_device" 312500 >/dev/null
start_device boot
pull_cable_during main "Loading" "$to_host"
"$run" "$control" pace "$to_device" 0 >/dev/null
stop_device
echo "winmm_loop_updates_test: passed"
