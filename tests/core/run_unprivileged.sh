#!/usr/bin/env bash
# Runs a test program as the unprivileged user "nobody", for the cases where file permissions
# must bind (they do not for root). Skips (77) when not root, where the normal run covers them,
# or when nobody cannot reach the program.
# Usage: run_unprivileged.sh PROGRAM [ARGUMENTS...]
set -u
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: not root; the normal run checks permissions"; exit 77; }
command -v setpriv > /dev/null || { echo "SKIPPED: setpriv is not installed"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_nobody[@]}" test -x "$1"; then
  echo "SKIPPED: user nobody cannot run $1"
  exit 77
fi
cd /tmp
TMPDIR=/tmp exec "${as_nobody[@]}" "$@"
