#!/usr/bin/env python3
"""Makes tests/data/cli/fluorescent-lamp.png: the modelled fluorescent lamp of
tests/core/modelled_fluorescent_lamp.h photographed as a grey-white band, so that the
command-line tool's known-line calibration can be checked against the model's true
wavelengths.

The band runs along row 10 from x = 10 (point 0, 380 nm) to x = 809 (point 799, 740 nm), five
rows high (rows 8 to 12); every channel of a band pixel holds 250 x the lamp's value (clipped
at full scale, as the model clips it), the rest is black. The dispersion bends away from the
straight line between the ends exactly as the model's TrueWavelength does; the noise is the
model's size from Python's own generator. fluorescent-lamp-again.png is a second photograph of
the same size and band (other noise, 180 x the lamp's value). The committed files are the
fixtures; run this only to make new ones on purpose.
"""
import math
import os
import random
import struct
import zlib

POINTS = 800
BLUE_END, RED_END = 380.0, 740.0
NOISE, CLIP, FULL_SCALE = 0.004, 1.0, 250
LINES = [  # name, true centre (nm), amplitude, Gaussian width (points)
    ("Hg 404.656", 404.656, 0.25, 1.5), ("Hg 407.784", 407.784, 0.04, 1.5),
    ("Hg 435.833", 435.833, 0.90, 1.5), ("Tb 487.7", 488.0, 0.35, 3.0),
    ("Tb 542.4", 542.0, 0.70, 3.5), ("Hg 546.074", 546.074, 1.60, 1.5),
    ("Hg 576.960", 576.960, 0.30, 1.5), ("Hg 579.066", 579.066, 0.33, 1.5),
    ("Tb 584", 584.0, 0.15, 3.0), ("Eu 587.6", 587.6, 0.12, 2.5),
    ("Eu 593.4", 593.4, 0.15, 2.5), ("Eu 599.7", 599.7, 0.12, 2.5),
    ("Eu 611.6", 611.3, 0.80, 2.5), ("Tb 625.7", 625.7, 0.12, 3.0),
    ("Eu 631.1", 631.1, 0.10, 2.5), ("Eu 650.8", 650.8, 0.05, 2.5),
    ("Eu 687.7", 687.7, 0.05, 2.5), ("Eu 707", 707.0, 0.06, 2.5),
]
WIDTH, HEIGHT, X0, ROW, HALF = 820, 21, 10, 10, 2


def true_wavelength(index):
    s = index / (POINTS - 1)
    bow = s * (1 - s)
    return BLUE_END + (RED_END - BLUE_END) * s + 24.0 * bow + 4.0 * bow * (1 - 2 * s)


def true_index(wavelength):
    low, high = 0.0, float(POINTS - 1)
    for _ in range(80):
        middle = (low + high) / 2
        if true_wavelength(middle) < wavelength:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def lamp_series(seed=20240611):
    noise = random.Random(seed)
    centres = [(true_index(w), a, width) for _, w, a, width in LINES]
    series = []
    for i in range(POINTS):
        lam = true_wavelength(i)
        value = 0.02 + 0.08 * math.exp(-0.5 * ((lam - 450.0) / 22.0) ** 2)
        for centre, amplitude, width in centres:
            value += amplitude * math.exp(-0.5 * ((i - centre) / width) ** 2)
        series.append(min(value + NOISE * noise.gauss(0, 1), CLIP))
    return series


def png(width, height, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_photograph(name, seed, full_scale):
    series = lamp_series(seed)
    values = [max(0, min(255, round(full_scale * v))) for v in series]
    rows = []
    for y in range(HEIGHT):
        row = [0] * (WIDTH * 3)
        if abs(y - ROW) <= HALF:
            for i, v in enumerate(values):
                x = X0 + i
                row[3 * x:3 * x + 3] = [v, v, v]
        rows.append(row)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "cli", name)
    with open(out, "wb") as f:
        f.write(png(WIDTH, HEIGHT, rows))


def main():
    write_photograph("fluorescent-lamp.png", 20240611, FULL_SCALE)
    # The same lamp photographed again, shorter exposed, for reusing a saved calibration.
    write_photograph("fluorescent-lamp-again.png", 7, 180)


if __name__ == "__main__":
    main()
