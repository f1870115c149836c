#!/usr/bin/env bash
# Runs a command under a virtual X server; exits 77 (skipped) where none can be started.
set -euo pipefail
if ! command -v xvfb-run > /dev/null; then
  echo "SKIPPED: xvfb-run is not installed"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
