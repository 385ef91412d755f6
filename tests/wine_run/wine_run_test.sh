#!/usr/bin/env bash
# scripts/wine-run tells how a Windows test program ended under Wine: one that passed passes
# quietly; one whose tests never began (Wine could not start it: a library of its own is missing)
# or never ended (its main thread overflowed its stack, which Wine may end alone) fails whatever
# its exit code, saying which and what Wine reported; one that outlasts its bound is ended, saying
# so.
# Usage: wine_run_test.sh WINE-RUN FIXTURE.exe
set -euo pipefail
wine_run=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fixture alone, without the library it needs; Windows looks for a library in the current
# folder too, so the runs are made from the copy's.
cp "$fixture" "$work/alone.exe"
cd "$work"

failures=0
# CASE STATUS [TEXT...] -- COMMAND...: STATUS is "0" or "fails" or a number; standard error must
# hold each TEXT.
expect() {
  local case=$1 wanted=$2 says=()
  shift 2
  while [ "$1" != -- ]; do
    says+=("$1")
    shift
  done
  shift
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  local ok=true text
  case "$wanted" in
    0) [ "$status" = 0 ] && ! grep -q 'wine-run:' "$work/err" || ok=false ;;
    fails) [ "$status" != 0 ] || ok=false ;;
    *) [ "$status" = "$wanted" ] || ok=false ;;
  esac
  for text in "${says[@]}"; do
    grep -qF -- "$text" "$work/err" || ok=false
  done
  if $ok; then
    echo "ok: $case"
  else
    echo "FAILED: $case: status $status, wanted $wanted saying: ${says[*]}; it said:" >&2
    cat "$work/out" "$work/err" >&2
    failures=$((failures + 1))
  fi
}

expect "a test that passes" 0 -- \
  "$wine_run" "$fixture" --gtest_filter=WineRunFixture.Passes
expect "a program Wine cannot start, with what Wine reported" fails "before its tests began" \
  "wine_run_fixture_part.dll" -- \
  "$wine_run" "$work/alone.exe" --gtest_filter=WineRunFixture.Passes
expect "a test whose thread overflows its stack" fails "before its tests had ended" -- \
  "$wine_run" "$fixture" --gtest_filter=WineRunFixture.OverflowsItsStack
expect "a test beyond its bound" 124 "did not end within 5 s" -- \
  "$wine_run" --limit 5 "$fixture" --gtest_filter=WineRunFixture.OutlastsEveryBound
[ "$failures" = 0 ]
