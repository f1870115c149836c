#!/usr/bin/env python3
"""Makes the small PNG files under tests/data/png/ that test_png_decoder reads, and next to each
one that decodes the pixels it must decode to (name.ppm for colour, name.pgm for grey; one picture serves the
files that must give the same pixels, such as rgb8 and rgb8_interlaced), so the
test needs nothing else when it runs. Run it again only to change the set:
    tests/make_png_fixtures.py
Needs python3 only. The PNG files are written here byte by byte (zlib and struct), so every
chunk, filter and bit is known; the expected pixels are worked out here from the samples written,
independently of the decoder. When ImageMagick's convert is installed, each good file of up to
8 bits a sample is also decoded by it and must give the same pixels (for 16-bit samples it gives
the high byte, not the nearest 8-bit value).

What the files are (sizes are odd where it matters: rows that end inside a byte, partial Adam7
blocks):
  rgb8, rgba8, rgb16, rgba16 (37 x 23), grey8, grey_alpha8, grey_alpha16 (21 x 13): a colour ramp
    with fixed pseudo-random noise; 16-bit samples use all 16 bits. Alpha varies from 0 to the
    maximum and is ignored. Rows use the five filter types in turn.
  grey16_every_value (256 x 256): every 16-bit value once, row by row.
  grey1, grey2, grey4 (13 x 7): low-bit grey, scaled to 0..255.
  palette8 (37 x 23, 256 entries), palette1, palette2, palette4 (13 x 7): palette pictures.
  palette_trns, grey_trns: with a tRNS chunk, which is ignored.
  rgb8_interlaced, rgba16_interlaced (37 x 23), grey2_interlaced, palette1_interlaced (13 x 7),
    interlaced_3x2 (passes without pixels): Adam7 interlacing.
  gama_iccp: rgb8 with gAMA, cHRM, iCCP (a made-up profile), pHYs, tEXt, zTXt and iTXt chunks,
    none of them applied.
  idat_in_pieces: rgb8 with its data in 1-byte IDAT chunks and some empty ones.
  one_pixel: 1 x 1 colour. missing_iend: rgb8 without its end chunk. text_after_data: rgb8 with
    tEXt and tIME chunks after its image data.
  idat_bomb: a 16 x 16 grey picture whose deflate stream goes on to unpack 64 MiB of zeros
    after the picture (never unpacked).
  bad_crc_ancillary: rgb8 whose gAMA chunk has a wrong checksum (the chunk is skipped).
  palette_index_past_end: a 2-entry palette with pixels using index 3 (black).
  from_jpeg_colour_420, from_jpeg_grey: the pixels djpeg gives for tests/data/jpeg/colour_420.jpg
    and grey.jpg (their .ppm and .pgm), stored losslessly.
  at_bound_8192x8192: a real 1-bit picture of 8192 x 8192, exactly at the pixel bound.
  claims_8193x8192, claims_16385x12288, claims_65536x1, claims_2147483647x2147483647,
    claims_4294967295x1, claims_4294967295x4294967295, interlaced_claims_8193x8192: a header
    and an end chunk only (tiny files that claim huge pictures).
Broken files: empty, signature_only, truncated_in_header (20 bytes), truncated_in_data (rgb8 cut
  halfway through its data), truncated_interlaced, random_bytes, jpeg_named (colour_420.jpg's
  bytes), bad_crc_idat, bad_deflate, short_idat_stream (a complete deflate stream holding 10 of
  23 rows), bad_filter (filter type 5), no_idat, palette_without_plte, bad_bit_depth (4-bit
  colour), unknown_critical_chunk, zero_width, huge_chunk_length (an IDAT claiming 2^31 - 16
  bytes), chunk_length_over_limit (2^31 + 5), huge_text_chunk (a tEXt claiming 2^31 - 16 bytes),
  iccp_bomb (a colour profile that unpacks to 64 MiB).
Other names: png_named.jpg (rgb8 named as a JPEG), upper_case.PNG (one_pixel).
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "png")
JPEG = os.path.join(HERE, "data", "jpeg")

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]  # first column, first row, column step, row step

# 16-bit samples become round(v / 257). 257 is odd, so v / 257 is never halfway between two
# integers: rounding half up, half to even (Python's round) and the decoder's (v + 128) // 257
# all agree.
assert all(round(v / 257) == (v + 128) // 257 == (2 * v + 257) // 514 for v in range(65536))


def chunk(kind, data, crc=None):
    if crc is None:
        crc = zlib.crc32(kind + data)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc & 0xFFFFFFFF)


def ihdr(width, height, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def pack_row(pixels, depth):
    """Samples of one row (a list of tuples) as PNG bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for p in pixels for s in p)
    if depth == 8:
        return bytes(s for p in pixels for s in p)
    out, acc, bits = bytearray(), 0, 0
    for p in pixels:
        for s in p:
            acc, bits = (acc << depth) | s, bits + depth
            if bits == 8:
                out.append(acc)
                acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i] if prev else 0
        c = prev[i - bpp] if prev and i >= bpp else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def image_data(pixels, depth, colour, interlace=False, filters=(0, 1, 2, 3, 4)):
    """The filtered scanlines, pass by pass when interlaced."""
    height, width = len(pixels), len(pixels[0])
    bpp = max(1, CHANNELS[colour] * depth // 8)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    out, n = bytearray(), 0
    for x0, y0, dx, dy in passes:
        if x0 >= width or y0 >= height:
            continue
        prev = None
        for y in range(y0, height, dy):
            row = pack_row(pixels[y][x0::dx], depth)
            out += filter_row(filters[n % len(filters)], row, prev, bpp)
            prev, n = row, n + 1
    return bytes(out)


def png(pixels, depth, colour, interlace=False, before=b"", plte=None, idat=None, end=True,
        filters=(0, 1, 2, 3, 4)):
    height, width = len(pixels), len(pixels[0])
    data = zlib.compress(image_data(pixels, depth, colour, interlace, filters), 9)
    body = SIGNATURE + ihdr(width, height, depth, colour, int(interlace)) + before
    if plte is not None:
        body += chunk(b"PLTE", bytes(v for entry in plte for v in entry))
    body += idat(data) if idat else chunk(b"IDAT", data)
    return body + (chunk(b"IEND", b"") if end else b"")


def expected(pixels, depth, colour, plte=None):
    """(P6 or P5 bytes): what the decoder must give, in PNM's red, green, blue order."""
    height, width = len(pixels), len(pixels[0])

    def eight(v):
        if depth == 16:
            return round(v / 257)
        return v * 255 // ((1 << depth) - 1)

    if colour == 3:
        rgb = [plte[i] if i < len(plte) else (0, 0, 0) for row in pixels for (i,) in row]
        return b"P6\n%d %d\n255\n" % (width, height) + bytes(v for p in rgb for v in p)
    if colour in (0, 4):
        return b"P5\n%d %d\n255\n" % (width, height) + bytes(
            eight(p[0]) for row in pixels for p in row)
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(
        eight(s) for row in pixels for p in row for s in p[:3])


class Noise:
    def __init__(self, seed):
        self.seed = seed

    def next(self, span):
        self.seed = (self.seed * 1103515245 + 12345) % 2**31
        return (self.seed >> 8) % span


def ramp(width, height, colour, depth, seed=12345):
    """A colour ramp (or grey one) with fixed noise; alpha from 0 to the maximum."""
    noise, top = Noise(seed), (1 << depth) - 1
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r = top * x // max(1, width - 1)
            g = top * y // max(1, height - 1)
            b = top - (r + g) // 2
            spread = max(1, top // 6)
            jitter = [max(0, min(top, v + noise.next(2 * spread + 1) - spread)) for v in (r, g, b)]
            alpha = noise.next(top + 1) if (x + y) % 3 else (0 if x % 2 else top)
            if colour == 2:
                row.append(tuple(jitter))
            elif colour == 6:
                row.append(tuple(jitter) + (alpha,))
            elif colour == 0:
                row.append(((jitter[0] + jitter[1]) // 2,))
            elif colour == 4:
                row.append(((jitter[0] + jitter[1]) // 2, alpha))
        rows.append(row)
    return rows


def indices(width, height, count):
    return [[((x * 7 + y * 3) % count,) for x in range(width)] for y in range(height)]


def palette(count, seed=99):
    noise = Noise(seed)
    return [(noise.next(256), noise.next(256), noise.next(256)) for _ in range(count)]


def read_pnm(path):
    data = open(path, "rb").read()
    magic, width, height, _ = data.split(maxsplit=4)[:4]
    header = b"%s\n%s %s\n255\n" % (magic, width, height)
    pixels = data[len(data) - int(width) * int(height) * (3 if magic == b"P6" else 1):]
    rows, channels = [], 3 if magic == b"P6" else 1
    for y in range(int(height)):
        line = pixels[y * int(width) * channels:(y + 1) * int(width) * channels]
        rows.append([tuple(line[x * channels:(x + 1) * channels]) for x in range(int(width))])
    return rows, channels, header + pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    good, written = {}, {}

    def put(name, data):
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)

    def good_file(name, pixels, depth, colour, plte=None, **options):
        data = png(pixels, depth, colour, plte=plte, **options)
        put(name + ".png", data)
        pnm = expected(pixels, depth, colour, plte)
        extension = ".ppm" if pnm.startswith(b"P6") else ".pgm"
        # Files that must give the same pixels share one picture of them.
        same = [n for n in written if written[n] == pnm]
        picture = same[0] if same else name + extension
        if not same:
            put(picture, pnm)
            written[picture] = pnm
        if depth <= 8:
            good[name + ".png"] = picture
        return data

    rgb8 = ramp(37, 23, 2, 8)
    rgb8_png = good_file("rgb8", rgb8, 8, 2)
    good_file("rgba8", ramp(37, 23, 6, 8), 8, 6)
    good_file("rgb16", ramp(37, 23, 2, 16), 16, 2)
    good_file("rgba16", ramp(37, 23, 6, 16), 16, 6)
    good_file("grey8", ramp(21, 13, 0, 8), 8, 0)
    good_file("grey_alpha8", ramp(21, 13, 4, 8), 8, 4)
    good_file("grey_alpha16", ramp(21, 13, 4, 16), 16, 4)
    every = [[(y * 256 + x,) for x in range(256)] for y in range(256)]
    good_file("grey16_every_value", every, 16, 0)
    for depth in (1, 2, 4):
        good_file("grey%d" % depth, ramp(13, 7, 0, depth), depth, 0)
    for depth, count in ((8, 256), (1, 2), (2, 4), (4, 16)):
        good_file("palette%d" % depth, indices(37 if depth == 8 else 13, 23 if depth == 8 else 7,
                                               count), depth, 3, plte=palette(count))
    trns = chunk(b"tRNS", bytes([0, 255, 128] + [7] * 13))
    good_file("palette_trns", indices(13, 7, 16), 4, 3, plte=palette(16), idat=lambda d:
              trns + chunk(b"IDAT", d))
    grey8 = ramp(21, 13, 0, 8)
    good_file("grey_trns", grey8, 8, 0, before=chunk(b"tRNS", struct.pack(">H", grey8[0][0][0])))
    good_file("rgb8_interlaced", rgb8, 8, 2, interlace=True)
    good_file("rgba16_interlaced", ramp(37, 23, 6, 16), 16, 6, interlace=True)
    good_file("grey2_interlaced", ramp(13, 7, 0, 2), 2, 0, interlace=True)
    good_file("palette1_interlaced", indices(13, 7, 2), 1, 3, plte=palette(2), interlace=True)
    good_file("interlaced_3x2", ramp(3, 2, 2, 8), 8, 2, interlace=True)
    profile = zlib.compress(b"a colour profile that no one applies " * 20)
    metadata = (chunk(b"gAMA", struct.pack(">I", 45455)) +
                chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000,
                                           15000, 6000)) +
                chunk(b"iCCP", b"Profile\0\0" + profile) +
                chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)) +
                chunk(b"tEXt", b"Comment\0a spectrum") +
                chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"a packed comment")) +
                chunk(b"iTXt", b"Comment\0\0\0en\0\0an international comment"))
    good_file("gama_iccp", rgb8, 8, 2, before=metadata)
    good_file("idat_in_pieces", rgb8, 8, 2, idat=lambda d: chunk(b"IDAT", b"") + b"".join(
        chunk(b"IDAT", d[i:i + 1]) for i in range(len(d))) + chunk(b"IDAT", b""))
    good_file("one_pixel", [[(200, 100, 30)]], 8, 2)
    good_file("missing_iend", rgb8, 8, 2, end=False)
    good_file("text_after_data", rgb8, 8, 2, idat=lambda d: chunk(b"IDAT", d) +
              chunk(b"tEXt", b"Comment\0written last") + chunk(b"tIME", b"\x07\xe8\x01\x02\x03\x04\x05"))
    bad_gama = chunk(b"gAMA", struct.pack(">I", 45455), crc=0x12345678)
    good_file("bad_crc_ancillary", rgb8, 8, 2, before=bad_gama)
    good_file("palette_index_past_end", indices(13, 7, 4), 2, 3, plte=palette(2))

    # A deflate stream that goes on far past the picture's 16 rows of 17 bytes.
    zeros = [[(0,)] * 16 for _ in range(16)]
    packer = zlib.compressobj(9)
    bomb = packer.compress(bytes(16 * 17))
    for _ in range(64):
        bomb += packer.compress(bytes(1024 * 1024))
    bomb += packer.flush()
    put("idat_bomb.png", SIGNATURE + ihdr(16, 16, 8, 0) + chunk(b"IDAT", bomb) +
        chunk(b"IEND", b""))
    put("idat_bomb.pgm", expected(zeros, 8, 0))
    good["idat_bomb.png"] = "idat_bomb.pgm"

    for source, name in (("colour_420.ppm", "from_jpeg_colour_420"), ("grey.pgm", "from_jpeg_grey")):
        pixels, channels, pnm = read_pnm(os.path.join(JPEG, source))
        data = png(pixels, 8, 2 if channels == 3 else 0)
        assert expected(pixels, 8, 2 if channels == 3 else 0) == pnm
        put(name + ".png", data)  # the expected pixels are the JPEG fixture's own

    # Exactly at the bound: 8192 rows of 1025 zero bytes (a filter byte and 8192 1-bit pixels).
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(bytes(1025)) for _ in range(8192)) + packer.flush()
    put("at_bound_8192x8192.png", SIGNATURE + ihdr(8192, 8192, 1, 0) + chunk(b"IDAT", data) +
        chunk(b"IEND", b""))
    for width, height in ((8193, 8192), (16385, 12288), (65536, 1), (2**31 - 1, 2**31 - 1),
                          (2**32 - 1, 1), (2**32 - 1, 2**32 - 1)):
        head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        put("claims_%dx%d.png" % (width, height), SIGNATURE + chunk(b"IHDR", head) +
            chunk(b"IEND", b""))
    head = struct.pack(">IIBBBBB", 8193, 8192, 8, 2, 0, 0, 1)
    put("interlaced_claims_8193x8192.png", SIGNATURE + chunk(b"IHDR", head) + chunk(b"IEND", b""))

    # Broken files.
    put("empty.png", b"")
    put("signature_only.png", SIGNATURE)
    put("truncated_in_header.png", rgb8_png[:20])
    start = rgb8_png.index(b"IDAT") + 4
    put("truncated_in_data.png", rgb8_png[:start + (len(rgb8_png) - start) // 2])
    interlaced = open(os.path.join(OUT, "rgb8_interlaced.png"), "rb").read()
    put("truncated_interlaced.png", interlaced[:len(interlaced) * 3 // 5])
    noise = Noise(2024)
    put("random_bytes.png", bytes([0x37] + [noise.next(256) for _ in range(599)]))
    shutil.copy(os.path.join(JPEG, "colour_420.jpg"), os.path.join(OUT, "jpeg_named.png"))
    idat = png(rgb8, 8, 2, idat=lambda d: chunk(b"IDAT", d, crc=zlib.crc32(b"IDAT" + d) ^ 1))
    put("bad_crc_idat.png", idat)
    scanlines = image_data(rgb8, 8, 2)
    packed = bytearray(zlib.compress(scanlines, 9))
    packed[len(packed) // 2:len(packed) // 2 + 8] = b"\xff" * 8
    put("bad_deflate.png", SIGNATURE + ihdr(37, 23, 8, 2) + chunk(b"IDAT", bytes(packed)) +
        chunk(b"IEND", b""))
    put("short_idat_stream.png", SIGNATURE + ihdr(37, 23, 8, 2) +
        chunk(b"IDAT", zlib.compress(scanlines[:10 * (1 + 37 * 3)])) + chunk(b"IEND", b""))
    put("bad_filter.png", SIGNATURE + ihdr(37, 23, 8, 2) +
        chunk(b"IDAT", zlib.compress(scanlines[:5 * 112] + b"\x05" + scanlines[5 * 112 + 1:])) +
        chunk(b"IEND", b""))
    put("no_idat.png", SIGNATURE + ihdr(37, 23, 8, 2) + chunk(b"IEND", b""))
    put("palette_without_plte.png", png(indices(13, 7, 4), 2, 3))
    put("bad_bit_depth.png", SIGNATURE + ihdr(37, 23, 4, 2) +
        rgb8_png[rgb8_png.index(b"IDAT") - 4:])
    put("unknown_critical_chunk.png", png(rgb8, 8, 2, before=chunk(b"QUUX", b"something")))
    put("zero_width.png", SIGNATURE + ihdr(0, 23, 8, 2) + rgb8_png[rgb8_png.index(b"IDAT") - 4:])
    put("huge_chunk_length.png", SIGNATURE + ihdr(37, 23, 8, 2) +
        struct.pack(">I", 2**31 - 16) + b"IDAT" + zlib.compress(scanlines)[:100])
    put("chunk_length_over_limit.png", SIGNATURE + ihdr(37, 23, 8, 2) +
        struct.pack(">I", 2**31 + 5) + b"tEXt" + b"Comment\0" * 8)
    put("huge_text_chunk.png", SIGNATURE + ihdr(37, 23, 8, 2) +
        struct.pack(">I", 2**31 - 16) + b"tEXt" + b"Comment\0" + b"x" * 300)
    packer = zlib.compressobj(9)
    profile = b"".join(packer.compress(bytes(1024 * 1024)) for _ in range(64)) + packer.flush()
    put("iccp_bomb.png", png(rgb8, 8, 2, before=chunk(b"iCCP", b"Bomb\0\0" + profile)))

    shutil.copy(os.path.join(OUT, "rgb8.png"), os.path.join(OUT, "png_named.jpg"))
    shutil.copy(os.path.join(OUT, "one_pixel.png"), os.path.join(OUT, "upper_case.PNG"))

    check_with_imagemagick(good)
    for name in sorted(os.listdir(OUT)):
        print("%8d  %s" % (os.path.getsize(os.path.join(OUT, name)), name))


def check_with_imagemagick(good):
    """A second decoder's opinion of the good files, where ImageMagick is installed."""
    if shutil.which("convert") is None:
        print("convert not found: the expected pixels are not cross-checked", file=sys.stderr)
        return
    for png_name, pnm_name in sorted(good.items()):
        if png_name in ("missing_iend.png", "palette_index_past_end.png"):
            continue  # ImageMagick refuses these outright
        kind = "ppm" if pnm_name.endswith(".ppm") else "pgm"
        got = subprocess.run(["convert", os.path.join(OUT, png_name), "-strip", "-alpha", "off",
                              "-depth", "8", kind + ":-"], capture_output=True, check=True).stdout
        want = open(os.path.join(OUT, pnm_name), "rb").read()
        assert got == want, "ImageMagick decodes %s differently" % png_name


if __name__ == "__main__":
    main()
