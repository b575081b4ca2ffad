#!/usr/bin/env bash
# Runs a command (a test run) with the Windows build's wine prefix made and one wine server
# up for all of it: a server started by each test costs seconds a test.
# Usage: tools/with-wine.sh WINDOWS_BUILD_DIR COMMAND...
set -euo pipefail
WINEPREFIX="$(realpath -m "$1")/wine-prefix"
export WINEPREFIX WINEDEBUG=-all
shift

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # No Mono or Gecko: nothing here needs them, and their installers would ask.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i > /dev/null 2>&1
  wineserver -w
fi

wineserver -p
wine cmd /c exit > /dev/null 2>&1

status=0
"$@" || status=$?
wineserver -k > /dev/null 2>&1 || true
exit $status
