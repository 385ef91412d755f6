#!/bin/sh
# JACK keeps its table of servers and their shared memory in /dev/shm, and a server that was killed
# (by a test on purpose, or with a test that timed out) leaves its entry there. The table has room
# for eight servers and JACK frees an entry only for a server of the same name, so on a machine
# that has run many tests no new server would start. With no JACK server running, all of it is
# stale and goes.
if pgrep -x jackd >/dev/null 2>&1 || pgrep -x jackdbus >/dev/null 2>&1; then
  echo "a JACK server is running: its table is left as it is"
  exit 0
fi
rm -f /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]*-[0-9]* /dev/shm/jack_sem.* \
  /dev/shm/jack_*_[0-9]*_[0-9]*
echo "JACK's stale server table cleared"
