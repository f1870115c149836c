#!/usr/bin/env bash
# Makes the small files under tests/data/ui/ that the window tests load, one for each kind of
# file a student may pick. Run it again only to change the set:
#   tests/make_ui_fixtures.sh
# Needs: python3, cjpeg (Debian libjpeg-turbo-progs) and ImageMagick's convert.
#
#   colour.jpg      48 x 32 colour photograph: four flat quarters (red, green, blue, white), so
#                   any pixel's colour is known to within the JPEG's rounding.
#   CAPS.JPEG       the same scene at 64 x 48, a capital extension.
#   grey.jpg        21 x 13 grey-scale (one component).
#   truncated.jpg   the first half of a 64 x 48 noisy colour photograph.
#   empty.jpg       zero bytes.
#   text.jpg        a line of text under a JPEG name (no start-of-image marker).
#   png_inside.jpg  picture.png's bytes under a JPEG name.
#   soi_only.jpg    the start-of-image marker and nothing more: fails while decoding.
#   bad_later_scan.jpg  colour.jpg's scene written progressive, its third scan naming a
#                   component the frame does not have: fails once the picture's memory is taken.
#   claims_16385x12288.jpg  a 1 x 1 JPEG whose frame header claims 16385 x 12288 pixels, one
#                   column beyond the decoder's size bound.
#   picture.png, picture.bmp, picture.ico  a 24 x 16 picture in each format.
#   broken.png      a PNG signature followed by junk: the PNG reader fails.
#   broken.bmp      a bitmap file header followed by junk: invalid bitmap data.
#   picture.emf, picture.wmf  the first bytes of Windows metafiles (no reader here takes them).
#   notes.txt       text, an extension no reader takes.
#   colour_noext    colour.jpg's bytes without an extension.
#   fluorescent-lamp.jpg  tests/data/cli/fluorescent-lamp.png (the modelled lamp of
#                   tests/make_lamp_photograph.py) as a colour JPEG at quality 100, since the
#                   window opens JPEG photographs only.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/data/ui"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*

python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
def write_ppm(name, w, h, pixel):
    px = bytearray()
    for y in range(h):
        for x in range(w):
            px += bytes(pixel(x, y, w, h))
    open(f"{work}/{name}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + px)
def quarters(x, y, w, h):
    left, top = x < w // 2, y < h // 2
    if top:
        return (255, 0, 0) if left else (0, 255, 0)
    return (0, 0, 255) if left else (255, 255, 255)
seed = 4242
def noisy(x, y, w, h):
    global seed
    seed = (seed * 1103515245 + 12345) % 2**31
    n = (seed >> 16) % 61 - 30
    base = (255 * x // (w - 1), 255 * y // (h - 1), 128)
    return tuple(max(0, min(255, v + n)) for v in base)
write_ppm("quarters48", 48, 32, quarters)
write_ppm("quarters64", 64, 48, quarters)
write_ppm("quarters24", 24, 16, quarters)
write_ppm("noisy", 64, 48, noisy)
grey = bytearray((x * 12 + y * 7) % 256 for y in range(13) for x in range(21))
open(f"{work}/grey.pgm", "wb").write(b"P5\n21 13\n255\n" + grey)
EOF

cjpeg -quality 95 -sample 1x1 -outfile "$out/colour.jpg" "$work/quarters48.ppm"
cjpeg -quality 95 -sample 1x1 -outfile "$out/CAPS.JPEG" "$work/quarters64.ppm"
cjpeg -quality 90 -outfile "$out/grey.jpg" "$work/grey.pgm"
cjpeg -quality 90 -outfile "$work/noisy.jpg" "$work/noisy.ppm"
cjpeg -quality 95 -sample 1x1 -progressive -outfile "$work/progressive.jpg" "$work/quarters48.ppm"
cjpeg -quality 90 -outfile "$work/one.jpg" <(printf 'P6\n1 1\n255\n\x80\x80\x80')
head -c $(($(stat -c %s "$work/noisy.jpg") / 2)) "$work/noisy.jpg" >"$out/truncated.jpg"
: >"$out/empty.jpg"
printf 'This is a note, not a photograph.\n' >"$out/text.jpg"
printf '\xff\xd8' >"$out/soi_only.jpg"
cp "$out/colour.jpg" "$out/colour_noext"
printf 'Notes on the photographs.\n' >"$out/notes.txt"

convert "$work/quarters24.ppm" -strip -define png:exclude-chunks=date,time "$out/picture.png"
convert "$work/quarters24.ppm" -strip BMP3:"$out/picture.bmp"
convert "$work/quarters24.ppm" -strip "$out/picture.ico"
cp "$out/picture.png" "$out/png_inside.jpg"
convert "$here/data/cli/fluorescent-lamp.png" -strip -type TrueColor -sampling-factor 1x1 \
    -quality 100 "$out/fluorescent-lamp.jpg"

python3 - "$work" "$out" <<'EOF'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
one = f"{work}/one.jpg"
data = bytearray(open(one, "rb").read())
# The baseline frame header: FF C0, length, precision, then height and width.
at = data.index(b"\xff\xc0")
data[at + 5 : at + 9] = struct.pack(">HH", 12288, 16385)
open(f"{out}/claims_16385x12288.jpg", "wb").write(data)
data = bytearray(open(f"{work}/progressive.jpg", "rb").read())
scans = [i for i in range(len(data) - 1) if data[i] == 0xFF and data[i + 1] == 0xDA]
data[scans[2] + 5] = 9  # start-of-scan: FF DA, length, count, then the first component's id
open(f"{out}/bad_later_scan.jpg", "wb").write(data)
open(f"{out}/broken.png", "wb").write(b"\x89PNG\r\n\x1a\n" + bytes(range(7, 70)))
open(f"{out}/broken.bmp", "wb").write(b"BM" + struct.pack("<IHHI", 70, 0, 0, 54) + bytes(60))
# An enhanced metafile starts with its header record (type 1) and the " EMF" signature at 40.
emf = bytearray(108)
struct.pack_into("<II", emf, 0, 1, 108)
emf[40:44] = b" EMF"
open(f"{out}/picture.emf", "wb").write(emf)
# A placeable metafile starts with the key 9AC6CDD7.
open(f"{out}/picture.wmf", "wb").write(struct.pack("<I", 0x9AC6CDD7) + bytes(18))
EOF
echo "Wrote $(ls "$out" | wc -l) files to $out"
