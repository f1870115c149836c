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

Pure Python plus cjpeg (libjpeg-turbo-progs); the output is deterministic. Run it again
only to change the set:  tests/make_absorbance_photographs.py
"""
import math
import os
import random
import subprocess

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


def render(concentration, curve, seed):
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
                power = GAIN * led(nm) * 10 ** (-concentration * absorbance(nm))
                power *= gauss(across, 0.0, BAND_SIGMA)
                light = [power * s for s in sensitivity(nm)]
            veil = 0.003 + 0.006 * gauss(across, 0.0, 45.0) * (0.8 + 0.2 * along / COUNT)
            for channel, tint in zip((0, 1, 2), (1.0, 0.95, 0.85)):
                v = light[channel] + veil * tint + 0.003 + rng.gauss(0.0, 0.002)
                v = min(1.0, max(0.0, v))
                row.append(int(round(255 * curve(v))))
        rows.append(bytes(row))
    return rows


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
    largest = max(reference_light(nm) for nm in range(400, 701))
    with open(os.path.join(OUT, "truth.csv"), "w") as truth:
        truth.write("nm,absorbance_at_concentration_1,reference_light\n")
        for nm in range(400, 701):
            truth.write(f"{nm},{absorbance(nm):.6f},{reference_light(nm) / largest:.6f}\n")


if __name__ == "__main__":
    main()
