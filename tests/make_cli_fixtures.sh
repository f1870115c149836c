#!/usr/bin/env bash
# Makes the small photographs the command-line tests run on (tests/data/cli). The committed
# files are the fixtures; run this only to make new ones on purpose, then regenerate the
# expected exports with tests/cli/regenerate-expected.sh and check the difference by eye.
# Needs ImageMagick's convert.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/data/cli"
mkdir -p "$out"
# A white-light band across a dark photograph, and the same band through a coloured filter.
convert -size 64x48 xc:black \
  \( -size 56x9 gradient:'rgb(80,60,255)-rgb(255,70,40)' -rotate 0 \) -geometry +4+18 -composite \
  -sampling-factor 1x1 -quality 92 -strip "$out/reference.jpg"
convert "$out/reference.jpg" -channel G -evaluate multiply 0.5 +channel \
  -sampling-factor 1x1 -quality 92 -strip "$out/sample.jpg"
convert "$out/reference.jpg" -colorspace Gray -quality 92 -strip "$out/grey.jpg"
printf 'this is not a photograph\n' > "$out/not-a-jpeg.jpg"
: > "$out/empty.jpg"
# A photograph whose name asks for no decoder.
cp "$out/sample.jpg" "$out/jpeg-named.txt"
