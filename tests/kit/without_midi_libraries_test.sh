#!/usr/bin/env bash
# The programs on a system without the MIDI services' libraries: libjack and libasound are hidden
# in a mount namespace of the test's own, as if they had never been installed. Every program must
# start, the simulated device must be there as anywhere, and a program names the missing library
# only when the service that needs it is chosen. (scripts/check-fresh-debian runs a whole update
# where the system has neither library.)
# Usage: without_midi_libraries_test.sh VX9KR-FLASH [VX9KR-SIM PANELFLASH FLASHGUIDE]
# Hiding the libraries needs root; where it cannot be done the test is skipped (exit 77).
set -euo pipefail

if [ "${1:-}" != "--hidden" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "without_midi_libraries_test: skipped: hiding libraries needs root and mount namespaces"
    exit 77
  fi
  exec unshare --mount --propagation private "$0" --hidden "$@"
fi
shift
flash=$1
sim=${2:-}
panelflash=${3:-}
flashguide=${4:-}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "without_midi_libraries_test: $*" >&2
  exit 1
}

# Each folder that holds one of the libraries is laid over by itself with whiteouts (character
# devices 0:0) in their place, which an overlay shows as absent.
folders=$(ldconfig -p | awk '/^\t(libjack|libasound)\.so/ {print $NF}' | xargs -r realpath |
  xargs -r dirname | sort -u)
for dir in $folders; do
  whiteouts=$work/whiteouts$(tr / _ <<<"$dir")
  mkdir -p "$whiteouts"
  for file in "$dir"/libjack* "$dir"/libasound*; do
    [ -e "$file" ] && mknod "$whiteouts/$(basename "$file")" c 0 0
  done
  if ! mount -t overlay overlay -o "lowerdir=$whiteouts:$dir" "$dir"; then
    echo "without_midi_libraries_test: skipped: this system cannot lay an overlay over $dir"
    exit 77
  fi
  if compgen -G "$dir/libjack*" >/dev/null || compgen -G "$dir/libasound*" >/dev/null; then
    fail "libjack or libasound is still in $dir"
  fi
done

export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen

expect_output() {
  local what=$1 want_status=$2 want=$3
  shift 3
  local status=0
  "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$want_status" ] || [ "$(tail -n 1 "$work/out")" != "$want" ]; then
    cat "$work/out" >&2
    fail "$what: exit $status, wanted $want_status and last the line '$want'"
  fi
}

missing="cannot open shared object file: No such file or directory"
expect_output "the simulated device chosen" 0 $'out\t0\tVX9KR Simulator' \
  env VX9KR_MIDI=simulator "$flash" ports
expect_output "JACK chosen" 1 \
  "vx9kr-flash: No MIDI service could be reached: libjack.so.0: $missing." \
  env VX9KR_MIDI=jack "$flash" ports
expect_output "the ALSA sequencer chosen" 1 \
  "vx9kr-flash: No MIDI service could be reached: libasound.so.2: $missing." \
  env VX9KR_MIDI=alsa "$flash" ports
expect_output "the system's service chosen" 1 \
  "vx9kr-flash: No MIDI service could be reached: the ALSA sequencer cannot be used \
(libasound.so.2: $missing), and JACK cannot be used (libjack.so.0: $missing)." \
  env VX9KR_MIDI=system "$flash" ports

if [ -n "$sim" ]; then
  expect_output "the virtual VX9KR on JACK" 1 "vx9kr-sim: libjack.so.0: $missing" \
    env VX9KR_MIDI=jack "$sim" --headless
  # A window that waits for the operator and still runs after two seconds has started.
  env VX9KR_MIDI=jack "$panelflash" >"$work/panelflash.log" 2>&1 &
  pids+=($!)
  "$flashguide" >"$work/flashguide.log" 2>&1 &
  pids+=($!)
  sleep 2
  for i in 0 1; do
    if ! kill -0 "${pids[i]}" 2>/dev/null; then
      cat "$work/panelflash.log" "$work/flashguide.log" >&2
      fail "a program ended at its start"
    fi
  done
fi
echo "without_midi_libraries_test: passed"
