#!/usr/bin/env python3
"""Makes the modelled photographs under tests/data/absorbance/ that test_absorbance_accuracy
reads: a white LED's light through a red dye of known absorbance, spread into a band, as two
cameras photograph it.

The model, per pixel and channel, in light (linear) units where 1 is full scale:
  band:  gain * LED(nm) * 10^(-c * A(nm)) * sensitivity(nm) * exp(-across^2 / (2 * 2.2^2))
  plus stray light (a veil over the whole photograph and a broad glow around the band) and
  the camera's black level, then a little noise. A(nm) = exp(-(nm - 530)^2 / (2 * 30^2)) is
  the dye's absorbance at concentration 1; c is 0 for the reference, 0.5, 1.0 and 1.5.
The camera then applies its tone curve, the sRGB encoding or a plain power 1/2.2, rounds to
8 bits and cjpeg stores the picture at quality 92. The band runs from pixel (50, 66) at
400 nm to pixel (350, 54) at 700 nm, each row of the straightened band at the wavelength
the extraction gives it, so the only errors left are the photographs' own.

truth.csv lists per nm the dye's absorbance at concentration 1 and the reference's light
summed over the three channels (largest 1), which fixes where the reference is bright enough
to judge the result.

The limit set (reference_limit.png, sample_limit.png) photographs a dye too dark to measure
at its peak: A(nm) = 4 exp(-(nm - 560)^2 / (2 * 30^2)), through the sRGB camera with less read
noise (READ_NOISE_LIMIT per channel, in the same light units), so that the limit lies well
above an absorbance of 2 on both flanks, and its stray light is even across the band (no glow
around it), so the strips beside the band see the band's own floor: a glow brighter under the
band than beside it would pass for the sample's light and set a limit of its own, which the
noise cannot tell. It is stored losslessly (PNG), so the noise in the
photographs is the model's own: JPEG's rounding of such faint noise is larger than the noise
and would set a limit of its own. The 8-bit rounding of the stored values does count: at the
light level L where the band's light runs out (black level, veil and glow), one stored step is
1 / (255 * dE/dL) of light, E the sRGB encoding, and adds step^2 / 12 to each channel's
variance. What an 8-bit photograph can
measure follows from the model: the extraction sums light over the band's 11 columns (in 0..255
units once linearised), so where the reference's band holds R and the noise of one point's
sum is s = 255 * noise * sqrt(3 channels * 11 pixels), the sample's light cannot be told from
none below 3 s, an absorbance of log10(R / 3 s). The background's own noise (its mean over 11
points of two strips of 5 columns) adds a tenth to the variance: s * sqrt(1.1).
limit_truth.csv lists per nm the dye's absorbance and that limit.

Pure Python plus cjpeg (libjpeg-turbo-progs); the output is deterministic. Run it again
only to change the set:  tests/make_absorbance_photographs.py
"""
import math
import os
import random
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "absorbance")
WIDTH, HEIGHT = 400, 120
BLUE, RED = (50, 66), (350, 54)
BLUE_NM, RED_NM = 400.0, 700.0
BAND_SIGMA = 2.2
CONCENTRATIONS = {"050": 0.5, "100": 1.0, "150": 1.5}

DX, DY = RED[0] - BLUE[0], RED[1] - BLUE[1]
THETA = math.atan(DY / DX) - 1.570796326794895  # as the extraction turns a band going right
COS, SIN = math.cos(THETA), math.sin(THETA)
COUNT = round(math.hypot(DX, DY)) + 1  # points of the extracted run


def gauss(x, centre, sigma):
    return math.exp(-0.5 * ((x - centre) / sigma) ** 2)


def led(nm):
    return gauss(nm, 450.0, 11.0) + 0.6 * gauss(nm, 565.0, 50.0)


def absorbance(nm):
    return gauss(nm, 530.0, 30.0)


SENSITIVITY = [(600.0, 40.0), (535.0, 40.0), (455.0, 28.0)]  # red, green, blue


def sensitivity(nm):
    return [gauss(nm, c, w) for c, w in SENSITIVITY]


def reference_light(nm):
    return led(nm) * sum(sensitivity(nm))


PEAK = max(led(nm) * max(sensitivity(nm)) for nm in range(400, 701))
GAIN = 0.85 / PEAK


def srgb(u):
    return 12.92 * u if u <= 0.0031308 else 1.055 * u ** (1 / 2.4) - 0.055


def power22(u):
    return u ** (1 / 2.2)


READ_NOISE = 0.002
READ_NOISE_LIMIT = 0.0003
BAND_COLUMNS = 11


def limit_absorbance(nm):
    return 4.0 * gauss(nm, 560.0, 30.0)


def band_sum(nm):
    """The reference band's light summed over the extracted columns, in 0..255 units."""
    across = sum(gauss(k, 0.0, BAND_SIGMA) for k in range(-(BAND_COLUMNS // 2), BAND_COLUMNS // 2 + 1))
    return 255 * GAIN * led(nm) * sum(sensitivity(nm)) * across


def floor_light(nm):
    """The light of a band pixel where no light of the spectrum reaches it (green channel)."""
    along = (nm - BLUE_NM) / (RED_NM - BLUE_NM) * COUNT
    return 0.003 + (0.003 + 0.006 * (0.8 + 0.2 * along / COUNT)) * 0.95


def srgb_slope(u):
    return 12.92 if u <= 0.0031308 else 1.055 / 2.4 * u ** (1 / 2.4 - 1)


def measurable_limit(nm, noise):
    step = 1 / (255 * srgb_slope(floor_light(nm)))
    per_channel = math.sqrt(noise ** 2 + step ** 2 / 12)
    s = 255 * per_channel * math.sqrt(3 * BAND_COLUMNS) * math.sqrt(1.1)
    return math.log10(band_sum(nm) / (3 * s))


def render(concentration, curve, seed, noise=READ_NOISE, dye=None, glow_width=45.0):
    dye = dye or absorbance
    rng = random.Random(seed)
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            # Offsets from the blue pixel's top-left corner, about which the band is turned.
            px, py = x + 0.5 - BLUE[0], y + 0.5 - BLUE[1]
            along = -SIN * px + COS * py - 0.5
            across = COS * px + SIN * py - 0.5
            light = [0.0, 0.0, 0.0]
            if -3 <= along <= COUNT + 2 and abs(across) < 6 * BAND_SIGMA:
                nm = BLUE_NM + (RED_NM - BLUE_NM) * along / COUNT
                power = GAIN * led(nm) * 10 ** (-concentration * dye(nm))
                power *= gauss(across, 0.0, BAND_SIGMA)
                light = [power * s for s in sensitivity(nm)]
            glow = gauss(across, 0.0, glow_width) if glow_width else 1.0
            veil = 0.003 + 0.006 * glow * (0.8 + 0.2 * along / COUNT)
            for channel, tint in zip((0, 1, 2), (1.0, 0.95, 0.85)):
                v = light[channel] + veil * tint + 0.003 + rng.gauss(0.0, noise)
                v = min(1.0, max(0.0, v))
                row.append(int(round(255 * curve(v))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_jpeg(path, rows):
    ppm = b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + b"".join(rows)
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "92"], input=ppm, stdout=out, check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    seed = 1
    for camera, curve in (("srgb", srgb), ("gamma22", power22)):
        write_jpeg(os.path.join(OUT, f"reference_{camera}.jpg"), render(0.0, curve, seed))
        seed += 1
        for name, c in CONCENTRATIONS.items():
            write_jpeg(os.path.join(OUT, f"sample_{camera}_c{name}.jpg"), render(c, curve, seed))
            seed += 1
    write_png(os.path.join(OUT, "reference_limit.png"), render(0.0, srgb, seed, READ_NOISE_LIMIT, None, 0))
    write_png(os.path.join(OUT, "sample_limit.png"),
              render(1.0, srgb, seed + 1, READ_NOISE_LIMIT, limit_absorbance, 0))
    with open(os.path.join(OUT, "limit_truth.csv"), "w") as truth:
        truth.write("nm,absorbance,limit\n")
        for nm in range(400, 701):
            truth.write(f"{nm},{limit_absorbance(nm):.6f},{measurable_limit(nm, READ_NOISE_LIMIT):.6f}\n")
    largest = max(reference_light(nm) for nm in range(400, 701))
    with open(os.path.join(OUT, "truth.csv"), "w") as truth:
        truth.write("nm,absorbance_at_concentration_1,reference_light\n")
        for nm in range(400, 701):
            truth.write(f"{nm},{absorbance(nm):.6f},{reference_light(nm) / largest:.6f}\n")


if __name__ == "__main__":
    main()
