#!/usr/bin/env bash
# Makes the small JPEG files under tests/data/jpeg/ that test_jpeg_decoder reads, and next to
# each decodable one the pixels that libjpeg-turbo's djpeg gives for it (name.ppm, or name.pgm
# for grey), so the test needs no djpeg when it runs. Run it again only to change the set:
#   tests/make_jpeg_fixtures.sh
# Needs: python3, cjpeg and djpeg (Debian libjpeg-turbo-progs), a C compiler and libjpeg's
# headers (libjpeg62-turbo-dev). The committed files were made with libjpeg-turbo 2.1.5.
#
# How each file is made:
#   colour_444 (37 x 23), colour_420 (64 x 48), rgb, progressive, one_pixel, grey: cjpeg from
#     pictures that the Python below draws (smooth colour ramps with a fixed pseudo-random noise), see "cjpeg".
#   exif_rotated: colour picture with an APP1 Exif block whose orientation tag says 6 (turn
#     90 degrees clockwise to show), put in right after the start-of-image marker.
#   cmyk_adobe, cmyk_plain, ycck_adobe, two_components: written by a small C program through
#     libjpeg at quality 100 from single-colour 8 x 8 blocks, so the stored samples come back
#     exactly. cmyk_adobe stores inverted CMYK with Adobe's marker; cmyk_plain the same colours
#     as plain ink amounts without it; ycck_adobe goes through libjpeg's YCCK transform.
#     cmyk_plain.ppm is computed here from the ink amounts (djpeg takes every CMYK file as
#     Adobe's) and checked to equal djpeg's picture of cmyk_adobe.
#   empty: zero bytes. random_bytes: 600 pseudo-random bytes, not starting with 0xFF.
#   truncated_*: the start of colour_420: its start-of-image marker only (soi), up to the
#     middle of the first quantisation table (in_tables), up to the end of the start-of-scan
#     header (after_scan_header), halfway through the scan data (in_scan), everything but the
#     end-of-image marker (before_end); progressive_truncated keeps the first half of
#     progressive.
#   claims_65535x65535, claims_16385x12288, claims_16384x12288, claims_8193x8192,
#     claims_8192x8192: one_pixel.jpg with the frame header's size changed (tiny files that
#     claim huge pictures); progressive_claims_8193x8192: progressive.jpg claiming that size.
#   scan_flood: progressive.jpg with its smallest scan repeated 600 times after the last one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/data/jpeg"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.jpg "$out"/*.ppm "$out"/*.pgm

# Source pictures: colour 37 x 23 (odd sizes leave partial blocks), 64 x 48, 48 x 32, 1 x 1,
# and grey 21 x 13.
python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
seed = 12345
def noise():
    global seed
    seed = (seed * 1103515245 + 12345) % 2**31
    return (seed >> 16) % 41 - 20
def clamp(v):
    return max(0, min(255, v))
def colour(name, w, h):
    px = bytearray()
    for y in range(h):
        for x in range(w):
            r = 255 * x // max(1, w - 1)
            g = 255 * y // max(1, h - 1)
            b = 255 - (r + g) // 2
            px += bytes(clamp(v + noise()) for v in (r, g, b))
    open(f"{work}/{name}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + px)
colour("c37", 37, 23)
colour("c64", 64, 48)
colour("c48", 48, 32)
open(f"{work}/c1.ppm", "wb").write(b"P6\n1 1\n255\n" + bytes([200, 100, 30]))
px = bytes(clamp(12 * x + 9 * y + noise()) for y in range(13) for x in range(21))
open(f"{work}/g21.pgm", "wb").write(b"P5\n21 13\n255\n" + px)
EOF

# cjpeg
cjpeg -quality 90 -sample 1x1 -outfile "$out/colour_444.jpg" "$work/c37.ppm"
cjpeg -quality 85 -sample 2x2 -outfile "$out/colour_420.jpg" "$work/c64.ppm"
cjpeg -quality 90 -rgb -outfile "$out/rgb.jpg" "$work/c37.ppm"
cjpeg -quality 90 -sample 2x2 -progressive -outfile "$out/progressive.jpg" "$work/c64.ppm"
cjpeg -quality 90 -outfile "$out/one_pixel.jpg" "$work/c1.ppm"
cjpeg -quality 90 -outfile "$out/grey.jpg" "$work/g21.pgm"
cjpeg -quality 90 -sample 2x2 -outfile "$work/c48.jpg" "$work/c48.ppm"

# CMYK, YCCK and a two-component file through libjpeg itself.
cat > "$work/cmyk.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
/* Ink amounts (0 = none) of the 8 x 8 blocks of a 24 x 16 picture, row by row. */
static const unsigned char ink[6][4] = {
    {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 200, 180, 0}, {10, 20, 30, 40},
    {90, 0, 255, 128}, {0, 0, 0, 255}};
static void make(const char* path, J_COLOR_SPACE space, int adobe, int inverted, int comps) {
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    FILE* f = fopen(path, "wb");
    if (!f) exit(1);
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = comps;
    c.in_color_space = comps == 4 ? JCS_CMYK : JCS_UNKNOWN;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, space);
    jpeg_set_quality(&c, 100, TRUE);
    c.write_Adobe_marker = adobe;
    jpeg_start_compress(&c, TRUE);
    unsigned char row[24 * 4];
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < 24; ++x)
            for (int k = 0; k < comps; ++k) {
                int v = ink[(c.next_scanline / 8) * 3 + x / 8][k];
                row[x * comps + k] = (unsigned char)(inverted ? 255 - v : v);
            }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}
int main(int argc, char** argv) {
    if (argc != 2) return 1;
    char path[4096];
    snprintf(path, sizeof path, "%s/cmyk_adobe.jpg", argv[1]);
    make(path, JCS_CMYK, 1, 1, 4);
    snprintf(path, sizeof path, "%s/cmyk_plain.jpg", argv[1]);
    make(path, JCS_CMYK, 0, 0, 4);
    snprintf(path, sizeof path, "%s/ycck_adobe.jpg", argv[1]);
    make(path, JCS_YCCK, 1, 1, 4);
    snprintf(path, sizeof path, "%s/two_components.jpg", argv[1]);
    make(path, JCS_UNKNOWN, 0, 0, 2);
    return 0;
}
EOF
cc -std=c99 -O1 -o "$work/cmyk" "$work/cmyk.c" $(pkg-config --cflags --libs libjpeg)
"$work/cmyk" "$out"

# Expected pixels from djpeg (it exits with 2 when it warned, as for truncated files).
expect() {
    local name=$1 kind=$2
    djpeg -"$kind" -outfile "$out/$name.${3:-ppm}" "$out/$name.jpg" 2>/dev/null || [ $? -eq 2 ]
}

# Byte-level edits.
python3 - "$work" "$out" <<'EOF'
import random, struct, sys
work, out = sys.argv[1], sys.argv[2]
def read(p): return open(p, "rb").read()
def write(name, b): open(f"{out}/{name}", "wb").write(b)

def segments(b):
    """(marker, start, end) of every marker segment up to the first start of scan; then the
    scans as (0xDA, start of SOS, start of next marker)."""
    i, found = 2, []
    while i < len(b):
        assert b[i] == 0xFF
        m = b[i + 1]
        if m == 0xD9:
            found.append((m, i, i + 2)); break
        length = struct.unpack(">H", b[i + 2:i + 4])[0]
        end = i + 2 + length
        if m == 0xDA:  # entropy-coded data runs to the next marker that is not a stuffed byte or RST
            j = end
            while not (b[j] == 0xFF and b[j + 1] != 0 and not 0xD0 <= b[j + 1] <= 0xD7):
                j += 1
            found.append((m, i, j)); i = j
        else:
            found.append((m, i, end)); i = end
    return found

# EXIF orientation 6, big-endian TIFF with one IFD entry.
tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
tiff += struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0)
app1 = b"Exif\x00\x00" + tiff
c48 = read(f"{work}/c48.jpg")
write("exif_rotated.jpg", c48[:2] + b"\xFF\xE1" + struct.pack(">H", len(app1) + 2) + app1 + c48[2:])

write("empty.jpg", b"")
rng = random.Random(2024)
noise = bytearray(rng.randrange(256) for _ in range(600))
noise[0] = 0x37
write("random_bytes.jpg", bytes(noise))

c420 = read(f"{out}/colour_420.jpg")
segs = segments(c420)
dqt = next(s for s in segs if s[0] == 0xDB)
sos = next(s for s in segs if s[0] == 0xDA)
sos_header_end = sos[1] + 2 + struct.unpack(">H", c420[sos[1] + 2:sos[1] + 4])[0]
cuts = {"soi": 2, "in_tables": dqt[1] + 30, "after_scan_header": sos_header_end,
        "in_scan": (sos_header_end + sos[2]) // 2, "before_end": len(c420) - 2}
for name, n in cuts.items():
    write(f"truncated_{name}.jpg", c420[:n])
prog = read(f"{out}/progressive.jpg")
write("progressive_truncated.jpg", prog[:len(prog) // 2])

one = read(f"{out}/one_pixel.jpg")
sof = next(s for s in segments(one) if s[0] == 0xC0)
for w, h in ((65535, 65535), (16385, 12288), (16384, 12288), (8193, 8192), (8192, 8192)):
    b = bytearray(one)
    b[sof[1] + 5:sof[1] + 9] = struct.pack(">HH", h, w)
    write(f"claims_{w}x{h}.jpg", bytes(b))
b = bytearray(prog)
sof2 = next(s for s in segments(prog) if s[0] == 0xC2)
b[sof2[1] + 5:sof2[1] + 9] = struct.pack(">HH", 8192, 8193)
write("progressive_claims_8193x8192.jpg", bytes(b))

psegs = segments(prog)
small = min((s for s in psegs if s[0] == 0xDA), key=lambda s: s[2] - s[1])
end = [s for s in psegs if s[0] == 0xDA][-1][2]
write("scan_flood.jpg", prog[:end] + prog[small[1]:small[2]] * 600 + prog[end:])
EOF

for name in colour_444 colour_420 rgb progressive one_pixel exif_rotated cmyk_adobe ycck_adobe \
    progressive_truncated; do
    expect "$name" ppm
done
expect grey pnm pgm
for f in "$out"/truncated_*.jpg; do
    name=$(basename "$f" .jpg)
    if djpeg -ppm -outfile "$work/probe.ppm" "$f" 2>/dev/null || [ $? -eq 2 ]; then
        cp "$work/probe.ppm" "$out/$name.ppm"
    fi
done

# cmyk_plain holds plain ink amounts, which djpeg would take for inverted ones: its expected
# picture is worked out from the inks and must equal djpeg's picture of cmyk_adobe.
python3 - "$out" <<'EOF'
import sys
out = sys.argv[1]
ink = [(0, 0, 0, 0), (255, 0, 0, 0), (0, 200, 180, 0), (10, 20, 30, 40), (90, 0, 255, 128), (0, 0, 0, 255)]
px = bytearray()
for y in range(16):
    for x in range(24):
        c, m, ye, k = ink[(y // 8) * 3 + x // 8]
        px += bytes((2 * (255 - v) * (255 - k) + 255) // 510 for v in (c, m, ye))
ppm = b"P6\n24 16\n255\n" + px
assert open(f"{out}/cmyk_adobe.ppm", "rb").read() == ppm, "djpeg disagrees on cmyk_adobe"
open(f"{out}/cmyk_plain.ppm", "wb").write(ppm)
EOF
ls -l "$out"
