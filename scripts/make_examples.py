#!/usr/bin/env python3
"""Makes the example photographs in examples/ from a simple physical model.

A light source's spectrum is spread along a slightly tilted band across a dark photograph
(400 nm at the left end, 700 nm at the right end), optionally through a dye with one
absorbance band, and seen by a camera with a rough red, green and blue response; a little
noise is added. Each photograph gets a text file with the end points and wavelengths to type.
Pure Python plus cjpeg (libjpeg-turbo-progs); the output is deterministic.

Usage: scripts/make_examples.py [output folder, default examples/]
"""
import math
import os
import random
import subprocess
import sys

WIDTH, HEIGHT = 900, 360
BLUE_END = (80, 190)   # pixel of 400 nm
RED_END = (820, 172)   # pixel of 700 nm: the band rises slightly to the right
BAND_SIGMA = 9.0       # half-height of the band across, in pixels
BLUE_NM, RED_NM = 400.0, 700.0


def planck(nm, temperature):
    metres = nm * 1e-9
    return metres ** -5 / (math.exp(1.4388e-2 / (metres * temperature)) - 1.0)


def tungsten(nm):
    return planck(nm, 2900.0) / planck(700.0, 2900.0)


def fluorescent(nm):
    # Mercury lines plus the broad-ish phosphor lines of a tri-band lamp: Tb3+ at 488.5 nm
    # and at 542.4 nm beside the green mercury line, the Tb/Eu hump near 587 nm, Eu3+ at
    # 611.6 nm and the deep-red group near 628 nm, where a real lamp has them.
    lines = [(404.7, 0.35, 1.2), (435.8, 0.9, 1.2), (488.5, 0.35, 3.0), (542.4, 0.45, 2.0),
             (546.1, 1.0, 1.5), (578.0, 0.2, 1.5), (587.0, 0.3, 4.0), (611.6, 0.9, 2.5),
             (628.0, 0.25, 3.0)]
    total = 0.03
    for centre, height, width in lines:
        total += height * math.exp(-0.5 * ((nm - centre) / width) ** 2)
    return total


def dye_transmittance(nm):
    # A blue food dye: one absorbance band near 630 nm.
    absorbance = 0.9 * math.exp(-0.5 * ((nm - 630.0) / 28.0) ** 2)
    return 10.0 ** -absorbance


CAMERA = [  # red, green, blue sensitivity: centre, width
    (600.0, 38.0), (535.0, 40.0), (455.0, 30.0)]


def camera_response(nm):
    return [math.exp(-0.5 * ((nm - c) / w) ** 2) for c, w in CAMERA]


def render(spectrum, gain, seed):
    rng = random.Random(seed)
    (x0, y0), (x1, y1) = BLUE_END, RED_END
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            along = (x - x0) * ux + (y - y0) * uy
            across = -(x - x0) * uy + (y - y0) * ux
            value = [0.0, 0.0, 0.0]
            if -4 <= along <= length + 4 and abs(across) < 4 * BAND_SIGMA:
                nm = BLUE_NM + (RED_NM - BLUE_NM) * along / length
                profile = math.exp(-0.5 * (across / BAND_SIGMA) ** 2)
                power = spectrum(nm) * profile * gain
                value = [power * r for r in camera_response(nm)]
            for channel in (0, 1, 2):
                v = value[channel] + rng.gauss(6.0, 2.0)
                row.append(max(0, min(255, int(round(v)))))
        rows.append(bytes(row))
    return rows


def write_jpeg(path, rows):
    ppm = b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + b"".join(rows)
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "92"], input=ppm, stdout=out, check=True)


def write_notes(path, title, extra):
    (x0, y0), (x1, y1) = BLUE_END, RED_END
    with open(path, "w") as notes:
        notes.write(f"{title}\n\n")
        notes.write(f"Blue end: x {x0}, y {y0}, wavelength {BLUE_NM:.1f} nm\n")
        notes.write(f"Red end:  x {x1}, y {y1}, wavelength {RED_NM:.1f} nm\n")
        notes.write("Spectrum width: 11 pixels\n")
        if extra:
            notes.write("\n" + extra + "\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    os.makedirs(out, exist_ok=True)
    write_jpeg(os.path.join(out, "reference-white-light.jpg"), render(tungsten, 230.0, 1))
    write_notes(os.path.join(out, "reference-white-light.txt"),
                "Reference: a tungsten lamp's light through a cuvette of water.", "")
    write_jpeg(os.path.join(out, "sample-blue-dye.jpg"),
               render(lambda nm: tungsten(nm) * dye_transmittance(nm), 230.0, 2))
    write_notes(os.path.join(out, "sample-blue-dye.txt"),
                "Sample: the same light through a blue dye (absorbance peak near 630 nm).",
                "Load it on the left and the reference on the right, calibrate both the same\n"
                "way, choose Transmittance or Absorbance and Wavelength (nm), and Make Plot.")
    write_jpeg(os.path.join(out, "fluorescent-lamp.jpg"), render(fluorescent, 200.0, 3))
    write_notes(os.path.join(out, "fluorescent-lamp.txt"),
                "A fluorescent lamp. Its mercury lines make a two-point calibration easy:",
                "the violet line at 404.7 nm, the blue one at 435.8 nm and the bright green\n"
                "one at 546.1 nm. Click two of them, type their wavelengths, and check the\n"
                "others fall where they should.")


if __name__ == "__main__":
    main()
