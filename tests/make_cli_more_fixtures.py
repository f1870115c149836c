#!/usr/bin/env python3
"""Makes the command-line tests' PNG and EXIF photographs (tests/data/cli) from the committed
JPEG pair, so that each must give exactly the pair's export:

  sample.png, reference.png          the JPEGs' pixels as djpeg decodes them, in a PNG
  sample-exif.jpg, reference-exif.jpg the JPEGs with an EXIF block recording 1/50 s and
                                      1/100 s at f/2.8, ISO 100 (the pixels untouched)

The committed files are the fixtures; run this only to make new ones on purpose. Needs djpeg.
"""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "cli")


def png_from_ppm(ppm):
    # P6 header: magic, width, height, maxval, each followed by one whitespace byte.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    assert fields[0] == b"P6" and fields[3] == b"255"
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[at + 1:]
    rows = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def exif_block(exposure_denominator):
    """APP1 'Exif' block, big-endian TIFF: IFD 0 points to the EXIF IFD holding
    ExposureTime (1/d), FNumber (28/10) and ISOSpeedRatings (100)."""
    exif_ifd = 8 + 2 + 12 + 4
    fields = 3
    data = exif_ifd + 2 + 12 * fields + 4
    tiff = b"MM" + struct.pack(">HI", 42, 8)
    tiff += struct.pack(">H", 1) + struct.pack(">HHII", 0x8769, 4, 1, exif_ifd) + b"\0" * 4
    tiff += struct.pack(">H", fields)
    tiff += struct.pack(">HHII", 0x829A, 5, 1, data)
    tiff += struct.pack(">HHII", 0x829D, 5, 1, data + 8)
    tiff += struct.pack(">HHIHH", 0x8827, 3, 1, 100, 0)
    tiff += b"\0" * 4
    tiff += struct.pack(">II", 1, exposure_denominator) + struct.pack(">II", 28, 10)
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def main():
    for side, denominator in (("sample", 50), ("reference", 100)):
        jpeg = os.path.join(OUT, side + ".jpg")
        ppm = subprocess.run(["djpeg", "-ppm", jpeg], capture_output=True, check=True).stdout
        with open(os.path.join(OUT, side + ".png"), "wb") as out:
            out.write(png_from_ppm(ppm))
        data = open(jpeg, "rb").read()
        assert data[:2] == b"\xff\xd8"
        with open(os.path.join(OUT, side + "-exif.jpg"), "wb") as out:
            out.write(data[:2] + exif_block(denominator) + data[2:])


if __name__ == "__main__":
    main()
