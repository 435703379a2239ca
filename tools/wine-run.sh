#!/bin/sh
# Runs a Windows program of the cross build under wine:
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# and starts or stops the wine server of that prefix around a test run:
#   wine-run.sh PREFIX --start | --stop
# PREFIX is a folder of the build; it is created on first use.
#
# Wine's server and helper processes inherit the standard output and error
# of whoever starts them and keep them open for seconds after the program
# has ended, so a test reading the program's pipes would wait for them.
# Starting them first with their output sent to /dev/null avoids that.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...] | PREFIX --start | PREFIX --stop" >&2; exit 2; }
WINEPREFIX=$1
shift
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG

# The registry files appear only when the server exits, so a marker of our
# own says that the prefix is complete.
ready=$WINEPREFIX/.prefix-ready
create_prefix() {
  [ -f "$ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  # Two first runs at once must not both build the prefix.
  (
    flock 9
    if [ ! -f "$ready" ]; then
      wineboot -i </dev/null >/dev/null 2>&1
      # Until its server has ended, the new prefix is not complete.
      wineserver -w </dev/null >/dev/null 2>&1 || true
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

case $1 in
  --start)
    create_prefix
    # Fails harmlessly when a server of this prefix is running already.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # Brings up wine's services now, detached from every test's pipes.
    wineboot </dev/null >/dev/null 2>&1
    ;;
  --stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    create_prefix
    exec wine "$@"
    ;;
esac
