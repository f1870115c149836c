#!/usr/bin/env bash
# Rewrites the expected exports of the command-line tests from the current build. Only for a
# deliberate change of the numbers or the format: check the difference before committing.
# Usage: tests/cli/regenerate-expected.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cli="${1:-$here/../../build}/cli/prismara-cli"
data="$here/../data/cli"
mkdir -p "$data/expected"
export LC_ALL=C
pair=(--sample "$data/sample.jpg" --sample-blue 4,22 --sample-red 59,22
      --reference "$data/reference.jpg" --reference-blue 4,22 --reference-red 59,22 --width 5)
"$cli" "${pair[@]}" > "$data/expected/pair.txt" 2>/dev/null
"$cli" --classic "${pair[@]}" > "$data/expected/pair-classic.csv" 2>/dev/null
"$cli" --sample "$data/sample.jpg" --sample-blue 10,40 --sample-red 50,5 --sample-nm 412.35,650 \
  > "$data/expected/sample-only.txt" 2>/dev/null
